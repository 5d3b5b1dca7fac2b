#pragma once
#include <QString>

class QObject;
class QWidget;

namespace tillora {

class TDMod;

// Recharges one member card (number trimmed by the caller): checks that the
// card is in normal state and of a kind that takes recharges, asks for the
// credited and paid amounts (a count card for one of its class's packages),
// calls usp_MC_PlusMoney and, when the business option asks for it, prints the
// recharge receipt. Every refusal is a message box. True when the card was
// credited. Database errors pass to the caller; a printer failure after the
// recharge is reported in a box (the recharge stays).
bool RechargeCard(TDMod &dm, QWidget *owner, const QString &cardNo);

// Prints the receipt of the card's newest recharge (and its stub copy when
// 启用打印充值存根联 is set). Printing and database errors pass to the caller.
void PrintRechargeReceipt(TDMod &dm, QObject *owner, const QString &cardNo);

} // namespace tillora
