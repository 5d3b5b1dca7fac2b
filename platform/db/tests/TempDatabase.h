#pragma once
#include "db/Connection.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh embedded database in its own temporary folder, removed afterwards.
class TempDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conn.setBaseDir(dir.path());
        conn.setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=Testbase;Data Source=(local)"));
        conn.open();
    }

    QTemporaryDir dir;
    db::Connection conn;
};
