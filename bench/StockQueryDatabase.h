#pragma once
#include "db/Connection.h"
#include <QDate>
#include <QString>

// A database with a year of stock movements: `goods` goods in four categories
// (pinyin codes of one length, so that a whole code picks one goods) with
// their stock rows in warehouse "00009", and `movements` rows of its account
// books spread evenly over the year up to today, each belonging to a stock-in
// bill (receipts) or a stock-out bill (issues) of ten lines; written in one
// transaction by INSERT ... SELECT, the same rows on either engine.
class StockQueryDatabase {
public:
    // Fills the empty database the connection string names. Throws db::DbError.
    StockQueryDatabase(const QString &connectionString, int goods, int movements);

    db::Connection &connection() { return m_conn; }
    static QString warehouse() { return QStringLiteral("00009"); }
    // A goods code of the database.
    static QString goodsCode(int n) { return QStringLiteral("G%1").arg(n, 7, 10, QChar(u'0')); }
    QDate today() const { return m_today; }

private:
    db::Connection m_conn;
    QDate m_today;
};
