#pragma once
#include "stock/testing/StockFixture.h"
#include "db/Connection.h"
#include "patronvault/Database.h"
#include <QDir>
#include <memory>
#include "db/testing/TestDatabase.h"
#include <QMap>
#include <QString>

namespace stock::testing {

// The data-link connection string naming a test database of the selected
// engine: "Provider=SQLite" with its file, or "Provider=PostgreSQL" with
// server, database and login (the password replaced when one is given).
inline QString engineDataLink(const db::testing::TestDatabase &database, const QString &password = {})
{
    QMap<QString, QString> values = db::Connection::parseConnectionString(database.connectionString());
    if (!database.onServer())
        return "Provider=SQLite;Data Source=" + values.value("Data Source");
    if (!password.isEmpty())
        values["Password"] = password;
    return QString("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
        .arg(values.value("Data Source"), values.value("Initial Catalog"), values.value("User ID"),
             values.value("Password"));
}

// A stock program's folder whose database is a prepared test database of
// the selected engine (engine: the test's own connection to it); the
// DataLink.udl is the test's to write (engineDataLink).
class EngineStockFixture : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        if (HasFatalFailure())
            return;
        TILLORA_REQUIRE_TEST_ENGINE();
        ASSERT_TRUE(QDir(dir.path()).mkpath("engine"));
        database = std::make_unique<db::testing::TestDatabase>(dir.filePath("engine"));
        database->open(engine);
        patronvault::prepareDatabase(engine);
    }

    std::unique_ptr<db::testing::TestDatabase> database;
    db::Connection engine;
};

} // namespace stock::testing
