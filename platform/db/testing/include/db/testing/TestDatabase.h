#pragma once
#include <QString>
#include <functional>

namespace db {
class Connection;
}

// Database tests run on the engine the test program was started for:
// TILLORA_TEST_ENGINE=postgres selects the PostgreSQL server named by
// TILLORA_TEST_PGHOST (a Unix-socket folder or host), TILLORA_TEST_PGPORT,
// TILLORA_TEST_PGUSER and TILLORA_TEST_PGPASSWORD; anything else the
// embedded SQLite engine. Without a server the server tests are skipped,
// unless CI or TILLORA_REQUIRE_POSTGRES is set: then they fail.
namespace db::testing {

bool serverSelected();

// Why the selected engine cannot be used here; empty when it can.
QString engineUnavailable();

// True when an unavailable server fails the test instead of skipping it.
bool serverRequired();

// A fresh database of its own on the selected engine: the file folder/fileName
// for SQLite, a database with a unique name on the server (created from
// templateName when given, see ensureServerTemplate), dropped again when the
// object goes. Throws DbError.
class TestDatabase {
public:
    explicit TestDatabase(const QString &folder, const QString &templateName = {},
                          const QString &fileName = QStringLiteral("test.sqlite"));
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Opens this database from another connection or process.
    QString connectionString() const;
    void open(Connection &conn) const;
    bool onServer() const { return !m_catalog.isEmpty(); }
    // The database's name on the server; empty on the embedded engine.
    QString catalog() const { return m_catalog; }

private:
    QString m_file;
    QString m_catalog;
};

// The test server as a server name ("socket-folder:port") and its login.
struct ServerLogin {
    QString serverName;
    QString userId;
    QString password;
};
ServerLogin testServerLogin();

// Drops the database `name` on the test server when it exists.
void dropServerDatabase(const QString &name);

// On the server: makes sure the template database `name` exists, built once
// by build() on an open connection to it; several test processes may ask at
// once. Give each content of a template its own name.
void ensureServerTemplate(const QString &name, const std::function<void(Connection &)> &build);

} // namespace db::testing

// In a fixture's SetUp or a test: skips, or under CI fails, when the selected
// engine cannot be used.
#define TILLORA_REQUIRE_TEST_ENGINE()                                                   \
    do {                                                                                \
        if (const QString why_ = ::db::testing::engineUnavailable(); !why_.isEmpty()) { \
            if (::db::testing::serverRequired())                                        \
                FAIL() << why_.toStdString();                                           \
            else                                                                        \
                GTEST_SKIP() << "PostgreSQL variant skipped. " << why_.toStdString();   \
        }                                                                               \
    } while (false)
