#pragma once
#include "db/Connection.h"
#include "db/testing/TestDatabase.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <memory>

// An open, empty database on the selected engine (a file in its own
// temporary folder, or a database of its own on the test server), removed afterwards.
class TempDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TILLORA_REQUIRE_TEST_ENGINE();
        ASSERT_TRUE(dir.isValid());
        database = std::make_unique<db::testing::TestDatabase>(dir.path());
        open(conn);
    }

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

    QTemporaryDir dir;
    std::unique_ptr<db::testing::TestDatabase> database;
    db::Connection conn;
};
