#pragma once
#include <QString>
#include <stdexcept>

namespace db {
class Connection;
}

// The writing procedures called as the front desk and the stock programs call
// them, as cashier 000001 王丽. Each throws CallFailed when the procedure
// answers anything but success, db::DbError when the database refuses.
namespace killcampaign {

struct CallFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The card the campaign charges and recharges.
inline const QString kCard = QStringLiteral("100001");
// A good kept in stock at the front desk's warehouse: 青岛啤酒, 15 a bottle.
inline const QString kBeer = QStringLiteral("0101");
inline constexpr double kBeerPrice = 15;

QString openBill(db::Connection &conn);                    // usp_CreateAccount: the bill number
void orderBeer(db::Connection &conn, const QString &bill); // usp_OrderDish, one bottle
void settleBeer(db::Connection &conn, const QString &bill, bool byCard); // usp_CommitOrderDish
QString sellBeer(db::Connection &conn, bool byCard);       // the three above: the bill number
void recharge(db::Connection &conn, double amount);        // usp_MC_PlusMoney on kCard, paid in full
void issueCard(db::Connection &conn, const QString &number); // usp_MC_NewCard, class 01
QString deduct(db::Connection &conn, double amount);       // usp_Tillora_Comsume on kCard: the bill number
void exchangePoint(db::Connection &conn);                  // usp_MC_ExchangePoints, one point of kCard
void closeDay(db::Connection &conn);                       // usp_SysInitialize
// sp_SR_GetSerialNo: a number of the category taken (4 stock-in, 5 stock-out).
QString takeStockNumber(db::Connection &conn, int category);

} // namespace killcampaign
