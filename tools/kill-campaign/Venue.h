#pragma once
#include "db/testing/TestDatabase.h"
#include <QString>
#include <memory>

namespace db {
class Connection;
}

namespace killcampaign {

// A fresh demo venue trading today on the engine the environment selects
// (db::testing::TestDatabase: TILLORA_TEST_ENGINE and TILLORA_TEST_PG*), its
// cards' balances set to their ledgers; removed when the object goes.
// Throws db::DbError.
class Venue {
public:
    explicit Venue(const QString &folder);
    QString connectionString() const { return m_database->connectionString(); }
    // Opens conn on the venue, ready for the procedures.
    void open(db::Connection &conn) const;
    bool onServer() const { return m_database->onServer(); }

private:
    std::unique_ptr<db::testing::TestDatabase> m_database;
};

// Opens conn on the database a worker was given, ready for the procedures.
void openForWork(db::Connection &conn, const QString &connectionString);

// Takes 100,000 bottles of beer into the front desk's stock, with their
// movement in the account book, so that long runs of sales are not refused.
void stockUpBeer(db::Connection &conn);

} // namespace killcampaign
