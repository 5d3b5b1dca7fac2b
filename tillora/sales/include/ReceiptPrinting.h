#pragma once
#include "FrontDeskRecords.h"
#include <QObject>
#include <QString>
#include <functional>

namespace tillora {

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

// The whole print of one receipt, for every caller: reads the receipt texts
// through dm, creates the receipt form in the kind's layout with `owner`
// (frmQRAccountUnit points at it meanwhile), sets title, subtitle with the first suffix and
// footer, lets `fillLabels` write the caller's own labels (the recharge
// layout's values), prints, prints the stub copy when the kind's switch is
// set, and frees the form. The bill layout reads the two data sets as they
// stand (see PrintBillReceipt). Printing and database errors pass to the caller.
void PrintReceipt(TDMod &dm, QObject *owner, ReceiptKind kind,
                  const std::function<void(TfrmQRAccountUnit &)> &fillLabels = {});

// A settled bill's receipt. The sales settlement and the quick deduction fill
// both data sets for the bill from today's tables; the reprint keeps
// ADOQueryAccountUnit as the bill query left it (its current row is the bill)
// and fills the lines from the tables given. Then PrintReceipt.
void PrintBillReceipt(TDMod &dm, QObject *owner, ReceiptKind kind, const QString &billNo,
                      BillTables tables = BillTables::Today);

} // namespace tillora
