/*
 * Wraps the stored procedures of the front desk and the stock programs in plain functions. Each
 * wrapper sets the parameters, runs the procedure, turns a refusal into CallFailed and only then
 * reads any output, so a returned number belongs to a call that reported success. The functions
 * keep no state of their own; what links one call to the next is the bill number handed on and the
 * rows in the database.
 */
#include "FrontDeskCalls.h"
#include "db/StoredProc.h"

namespace killcampaign {

namespace {

const QString kCashierName = QStringLiteral("王丽");
const QString kCashierId = QStringLiteral("000001");

// For the procedures that name the cashier @UserName and @UserID; usp_OrderDish has other names
// for them and sets its own.
void cashier(db::StoredProc &proc)
{
    proc.setParam(QStringLiteral("@UserName"), kCashierName);
    proc.setParam(QStringLiteral("@UserID"), kCashierId);
}

// Throws CallFailed unless the procedure returned 0.
void expectSuccess(db::StoredProc &proc, const char *name, const QString &detail = {})
{
    // The detail is the procedure's own error text or the card number, and ends up in the
    // exception's message.
    if (proc.returnValue() != 0)
        throw CallFailed(QStringLiteral("%1 returned %2 %3").arg(name).arg(proc.returnValue()).arg(detail).toStdString());
}

} // namespace

QString openBill(db::Connection &conn)
{
    db::StoredProc proc(&conn, QStringLiteral("usp_CreateAccount"));
    cashier(proc);
    proc.execProc();
    expectSuccess(proc, "usp_CreateAccount");
    // The number is an output parameter, so it can be read only after execProc.
    return proc.param(QStringLiteral("@AccountNo")).toString();
}

void orderBeer(db::Connection &conn, const QString &bill)
{
    db::StoredProc proc(&conn, QStringLiteral("usp_OrderDish"));
    proc.setParam(QStringLiteral("@AccountNo"), bill);
    proc.setParam(QStringLiteral("@MenuID"), kBeer);
    proc.setParam(QStringLiteral("@OrderCount"), 1);
    proc.setParam(QStringLiteral("@OrderDish_Man_Name"), kCashierName);
    proc.setParam(QStringLiteral("@OrderDish_Man_ID"), kCashierId);
    proc.execProc();
    expectSuccess(proc, "usp_OrderDish");
}

// Pays the price of one bottle in full by one means, so the bill must hold exactly what orderBeer
// put on it once. With byCard true, @Card is "1" and @CardMoney 15 while @CashMoney is 0;
// otherwise the cash pair carries the 15.
void settleBeer(db::Connection &conn, const QString &bill, bool byCard)
{
    db::StoredProc proc(&conn, QStringLiteral("usp_CommitOrderDish"));
    proc.setParam(QStringLiteral("@AccountNo"), bill);
    proc.setParam(QStringLiteral("@SMoney"), kBeerPrice);
    proc.setParam(QStringLiteral("@UserID"), kCashierId);
    proc.setParam(QStringLiteral("@UserName"), kCashierName);
    proc.setParam(QStringLiteral("@Cash"), byCard ? "0" : "1");
    proc.setParam(QStringLiteral("@CashMoney"), byCard ? 0.0 : kBeerPrice);
    proc.setParam(QStringLiteral("@Card"), byCard ? "1" : "0");
    proc.setParam(QStringLiteral("@CardMoney"), byCard ? kBeerPrice : 0.0);
    // A cash sale passes a null string, so no card is tied to the bill.
    proc.setParam(QStringLiteral("@CardID"), byCard ? kCard : QString());
    proc.setParam(QStringLiteral("@Free"), "0");
    proc.setParam(QStringLiteral("@DKQ"), "0");
    proc.setParam(QStringLiteral("@DKQMoney"), 0.0);
    proc.setParam(QStringLiteral("@BankCard"), "0");
    proc.setParam(QStringLiteral("@BankMoney"), 0.0);
    proc.execProc();
    expectSuccess(proc, "usp_CommitOrderDish", proc.param(QStringLiteral("@ErrStr")).toString());
}

// These are three separate procedure calls, so a kill between them can leave a bill open or
// unpaid. The number goes back to the caller only after the settlement succeeded.
QString sellBeer(db::Connection &conn, bool byCard)
{
    const QString bill = openBill(conn);
    orderBeer(conn, bill);
    settleBeer(conn, bill, byCard);
    return bill;
}

void recharge(db::Connection &conn, double amount)
{
    db::StoredProc proc(&conn, QStringLiteral("usp_MC_PlusMoney"));
    proc.setParam(QStringLiteral("@MemberCardNo"), kCard);
    proc.setParam(QStringLiteral("@PlusMoney"), amount);
    // The amount credited and the amount paid are the same.
    proc.setParam(QStringLiteral("@FactMoney"), amount);
    cashier(proc);
    proc.execProc();
    expectSuccess(proc, "usp_MC_PlusMoney");
}

// The caller picks the number; everything else about the card and its holder is fixed, so cards
// issued here differ only in their number.
void issueCard(db::Connection &conn, const QString &number)
{
    db::StoredProc proc(&conn, QStringLiteral("usp_MC_NewCard"));
    proc.setParam(QStringLiteral("@MemberCardNo"), number);
    proc.setParam(QStringLiteral("@ClassCode"), "01");
    proc.setParam(QStringLiteral("@FactMoney"), 450);
    proc.setParam(QStringLiteral("@IssueDate"), "2026-01-02");
    proc.setParam(QStringLiteral("@EndDate"), "2027-01-01");
    proc.setParam(QStringLiteral("@CheckerName"), "赵敏");
    proc.setParam(QStringLiteral("@CheckDate"), "2026-01-02");
    proc.setParam(QStringLiteral("@StateDesc"), "新卡");
    proc.setParam(QStringLiteral("@DayLimit"), 999999);
    proc.setParam(QStringLiteral("@姓名"), "陈静");
    proc.setParam(QStringLiteral("@手机"), "13900000000");
    cashier(proc);
    proc.execProc();
    expectSuccess(proc, "usp_MC_NewCard", number);
}

// Needs no openBill first: the procedure hands back a bill number itself. The amount is passed as
// both the total and the card's part, so the card pays all of it.
QString deduct(db::Connection &conn, double amount)
{
    db::StoredProc proc(&conn, QStringLiteral("usp_Tillora_Comsume"));
    proc.setParam(QStringLiteral("@SMoney"), amount);
    proc.setParam(QStringLiteral("@CardID"), kCard);
    proc.setParam(QStringLiteral("@CardMoney"), amount);
    cashier(proc);
    proc.execProc();
    expectSuccess(proc, "usp_Tillora_Comsume", proc.param(QStringLiteral("@ErrStr")).toString());
    return proc.param(QStringLiteral("@AccountNo")).toString();
}

// Returns nothing that could identify the exchange, so a caller can only count such calls, not
// look one up.
void exchangePoint(db::Connection &conn)
{
    db::StoredProc proc(&conn, QStringLiteral("usp_MC_ExchangePoints"));
    proc.setParam(QStringLiteral("@MemberCardNo"), kCard);
    proc.setParam(QStringLiteral("@Points"), 1);
    cashier(proc);
    proc.execProc();
    expectSuccess(proc, "usp_MC_ExchangePoints");
}

// Takes no bill or cashier: it works on the whole venue, so a caller must have finished the sales
// it wants closed.
void closeDay(db::Connection &conn)
{
    db::StoredProc proc(&conn, QStringLiteral("usp_SysInitialize"));
    proc.execProc();
    expectSuccess(proc, "usp_SysInitialize");
}

QString takeStockNumber(db::Connection &conn, int category)
{
    db::StoredProc proc(&conn, QStringLiteral("sp_SR_GetSerialNo"));
    proc.setParam(QStringLiteral("@LeiBieBM"), category);
    proc.setParam(QStringLiteral("@QuZhiLB"), 1);
    proc.setParam(QStringLiteral("@LiuShuiHM"), QVariant());
    // Success is read from @ErrCode here, not from the return value. Starting it at -1 means a
    // procedure that never sets it counts as failed, since only 0 passes.
    proc.setParam(QStringLiteral("@ErrCode"), -1);
    proc.setParam(QStringLiteral("@ErrStr"), QVariant());
    proc.execProc();
    if (proc.param(QStringLiteral("@ErrCode")).toInt() != 0)
        throw CallFailed("sp_SR_GetSerialNo: " + proc.param(QStringLiteral("@ErrStr")).toString().toStdString());
    // Reached only with @ErrCode 0, so the output is not read after a refusal.
    return proc.param(QStringLiteral("@LiuShuiHM")).toString();
}

} // namespace killcampaign
