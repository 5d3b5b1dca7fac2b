#pragma once
#include "patronvault/FrontDesk.h"
#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace patronvault {

// The demo venue's cashier (every right).
inline const QString kDemoCashierCode = QStringLiteral("000001");
inline const QString kDemoCashierName = QStringLiteral("王丽");

// Fills a prepared database with a demo venue: business parameters, the
// cashier with cashierPassword, categories and items (services and goods),
// stock of the goods in warehouse "00001", a card class of every kind,
// count-card packages and three member cards with their members, issued
// today; for the stock programs a main warehouse, suppliers, goods
// categories and the goods with their stock (StockDemoData.h). One
// transaction; throws db::DbError.
void insertDemoData(db::Connection &conn, const QString &cashierPassword, const QDate &today);

} // namespace patronvault
