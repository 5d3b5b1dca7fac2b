#pragma once
#include "db/Connection.h"
#include "db/testing/TestDatabase.h"
#include "patronvault/Schema.h"
#include "patronvault/testing/SchemaDatabase.h"
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>

// An open, empty database on the selected engine (a file in its own
// temporary folder, or a database of its own on the test server), removed afterwards.
class PatronvaultDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TILLORA_REQUIRE_TEST_ENGINE();
        ASSERT_TRUE(dir.isValid());
        // On the server a database with the schema is copied from a template
        // built once per run; the embedded file gets its schema directly.
        database = startWithSchema ? patronvault::testing::createSchemaDatabase(dir.path())
                                   : std::make_unique<db::testing::TestDatabase>(dir.path());
        open(conn);
        if (startWithSchema && !database->onServer())
            patronvault::migrate(conn);
    }

    // Set by a fixture's constructor: the database starts at the latest schema version.
    bool startWithSchema = false;

    // The embedded database file (tests that run on SQLite only).
    QString file() const { return dir.filePath(QStringLiteral("test.sqlite")); }

    // Opens the same database from another connection or process.
    QString connectionString() const { return database->connectionString(); }
    void open(db::Connection &c) const { database->open(c); }

    // Every row of a query, each as a list of column values.
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery query(conn.database());
        query.prepare(sql);
        for (const QVariant &p : params)
            query.addBindValue(p);
        if (!query.exec()) {
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
            return {};
        }
        QList<QVariantList> result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            result << row;
        }
        return result;
    }

    static QString schemaTemplateName() { return patronvault::testing::schemaTemplateName(); }

    // On the server: runs this session's clock in the time zone UTC + hours,
    // so that the database's clock is not the workstation's; false on the
    // embedded engine, whose clock is the workstation's.
    bool setServerTimeZone(int hours)
    {
        if (!db::testing::serverSelected())
            return false;
        conn.execute(QStringLiteral("SET TIME ZONE INTERVAL '%1%2:00' HOUR TO MINUTE")
                         .arg(hours < 0 ? '-' : '+')
                         .arg(qAbs(hours), 2, 10, QChar('0')));
        return true;
    }

    // The database's own clock ('yyyy-MM-dd HH:mm:ss' as text).
    QDateTime databaseClock()
    {
        return QDateTime::fromString(conn.scalar("SELECT " + conn.dialect().currentDateTime()).toString(),
                                     "yyyy-MM-dd HH:mm:ss");
    }

    QTemporaryDir dir;
    std::unique_ptr<db::testing::TestDatabase> database;
    db::Connection conn;
};
