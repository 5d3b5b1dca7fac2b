#pragma once
#include "db/Connection.h"
#include "db/testing/TestDatabase.h"
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh database on the selected engine (an embedded file in its own
// temporary folder, or a database of its own on the test server), removed afterwards.
class TempDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TILLORA_REQUIRE_TEST_ENGINE();
        ASSERT_TRUE(dir.isValid());
        conn.setBaseDir(dir.path());
        database = std::make_unique<db::testing::TestDatabase>(dir.path());
        database->open(conn);
    }

    // The embedded engine: SQLite-only forms (rowid, WITHOUT ROWID) apply.
    bool embedded() const { return conn.dialect().name() == QLatin1String("sqlite"); }

    // The first column of every row, as text.
    QStringList columnValues(const QString &sql)
    {
        QSqlQuery query = conn.query(sql);
        QStringList result;
        while (query.next())
            result << query.value(0).toString();
        return result;
    }

    QTemporaryDir dir;
    std::unique_ptr<db::testing::TestDatabase> database;
    db::Connection conn;
};
