#pragma once
#include <QDate>

namespace db {
class Connection;
}

namespace patronvault {

// The stock side of the demo venue, added after the front desk's catalogue
// and its stock in warehouse "00001": a stock user and keeper, suppliers,
// goods categories, the goods the front desk sells (same codes) with their
// packages, a batch-managed main warehouse, and the stock of both warehouses
// recorded as approved opening counts a month before `today`.
void insertStockDemoData(db::Connection &conn, const QDate &today);

} // namespace patronvault
