#pragma once
#include <QObject>
#include <QString>
#include <functional>

class TDMod;
class TfrmQRAccountUnit;

// Who prints a receipt: gives the layout, the subtitle suffixes of the first
// and the stub copy, and the business switch that asks for the stub.
enum class ReceiptKind {
    SalesSettlement, // bill layout, "(第一联)", stub "(第二联)" when 启用打印存根联
    BillReprint,     // bill layout, plain subtitle, no stub
    QuickDeduction,  // bill layout, "(顾客联)", stub "(存根联)" when 启用打印存根联
    CardRecharge,    // recharge layout, "(充值小票第一联)", stub "(充值小票第二联)" when 启用打印充值存根联
};

// The tables a bill's lines are read from.
enum class BillTables { Today, History };

// The receipt texts of the business parameters (the one row of T_经营参数).
struct ReceiptTexts {
    QString title;    // ">>>" + 主标题 + "<<<"
    QString subtitle; // 副标题
    QString footer;   // 脚注
    bool salesStub = false;    // 启用打印存根联
    bool rechargeStub = false; // 启用打印充值存根联
};
ReceiptTexts ReadReceiptTexts(TDMod &dm); // on ADOQueryTemp

// ADOQueryAccountUnit := every column of the bill's row of T_帐单库 plus 单号
// (the last 6 characters of 帐单号).
void FillBillHeader(TDMod &dm, const QString &billNo);
// ADOQueryPrintConsume_LargessDetail := the bill's rows of V_消费明细统计 or V_历史消费明细统计.
void FillBillLines(TDMod &dm, const QString &billNo, BillTables tables);

// The whole print of one receipt, for every caller: reads the receipt texts,
// creates the receipt form in the kind's layout with `owner` (frmQRAccountUnit
// points at it meanwhile), sets title, subtitle with the first suffix and
// footer, lets `fillLabels` write the caller's own labels (the recharge
// layout's values), prints, prints the stub copy when the kind's switch is
// set, and frees the form. The bill layout reads the two data sets as they
// stand (see PrintBillReceipt). Printing and database errors pass to the caller.
void PrintReceipt(QObject *owner, ReceiptKind kind,
                  const std::function<void(TfrmQRAccountUnit &)> &fillLabels = {});

// A settled bill's receipt. The sales settlement and the quick deduction fill
// both data sets for the bill from today's tables; the reprint keeps
// ADOQueryAccountUnit as the bill query left it (its current row is the bill)
// and fills the lines from the tables given. Then PrintReceipt.
void PrintBillReceipt(QObject *owner, ReceiptKind kind, const QString &billNo,
                      BillTables tables = BillTables::Today);
