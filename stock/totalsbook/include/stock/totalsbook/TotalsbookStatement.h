#pragma once
#include "stock/SysDataModule.h"
#include <QDate>

namespace stock::totalsbook {

// The movement summary of a warehouse, summed from v_SR_TotalsbookMovement
// (the database has no table function uf_sr_TotalsbookImportExport): one row
// per goods moved before end, with its opening stock at start, the receipts
// and issues in [start, end) and the closing stock, each as quantity, cost
// amount and retail amount (ten-thousandths), plus ShangPinBM, LeiBieBM,
// MingXiLBBM and PinYinMa; ordered by goods code. Every value is bound.
TSelectStatement TotalsbookStatement(const QString &warehouse, const QDate &start, const QDate &end);

// The decimal columns of the summary.
QStringList TotalsbookDecimalFields();

} // namespace stock::totalsbook
