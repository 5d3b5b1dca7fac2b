/*
 * Builds the database the campaign works on and opens connections to it. A new venue gets its
 * schema first, then the demo data, and last the card balances, which are set from the ledgers
 * that data brings. Connections opened later go through the same preparation but add no data.
 */
#include "Venue.h"
#include "FrontDeskCalls.h"
#include "Ledgers.h"
#include "db/Connection.h"
#include "patronvault/Database.h"
#include "patronvault/DemoData.h"
#include "patronvault/Schema.h"
#include "patronvault/StockBillApproval.h"
#include "patronvault/StockQuantity.h"
#include "patronvault/testing/SchemaDatabase.h"
#include <QDate>

namespace killcampaign {

Venue::Venue(const QString &folder) : m_database(patronvault::testing::createSchemaDatabase(folder))
{
    db::Connection conn;
    m_database->open(conn);
    if (!onServer())
        patronvault::migrate(conn);
    patronvault::prepareDatabase(conn);
    patronvault::insertDemoData(conn, QStringLiteral("1234"), QDate::currentDate());
    balanceCardsToLedger(conn);
}

void Venue::open(db::Connection &conn) const
{
    openForWork(conn, connectionString());
}

void openForWork(db::Connection &conn, const QString &connectionString)
{
    conn.setConnectionString(connectionString);
    conn.open();
    patronvault::prepareDatabase(conn);
}

void stockUpBeer(db::Connection &conn)
{
    const qint64 quantity = patronvault::stockQuantityFromText(QStringLiteral("100000"));
    // One transaction, so that the stock figure and its movement in the account book change
    // together or not at all. The UPDATE only adds to an existing row, so the warehouse must
    // already hold the beer's row.
    db::inTransaction(conn, [&] {
        conn.execute(QStringLiteral("UPDATE SR_Store SET KuCunShu = KuCunShu + ? WHERE KuFangBM = '00001' "
                                        "AND ShangPinBM = ?"),
                         {quantity, kBeer});
        patronvault::recordStockMovement(conn, {QStringLiteral("00001"), true, 1, 1, QStringLiteral("RK-CAMPAIGN"), 1,
                                                    kBeer, QStringLiteral("青岛啤酒"), QStringLiteral("瓶"), QVariant(),
                                                    quantity, 0, 150000, QStringLiteral("2026-01-01 00:00:00")});
    });
}

} // namespace killcampaign
