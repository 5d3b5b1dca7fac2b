/*
 * Gives a test its own database, filled through addLine() and addLines() and read through query().
 * SetUp() opens the connection and creates the table before the test body runs. The data sets
 * belong to the fixture, so reports can refer to them until the test ends.
 */
#pragma once
#include "db/Connection.h"
#include "db/Dataset.h"
#include "print/Report.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh embedded database in its own temporary folder with a table of sales
// lines, and helpers to open queries on it.
class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Folder and connection string have to be set before open() uses them.
        conn.setBaseDir(dir.path());
        conn.setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=Printbase;Data Source=(local)"));
        conn.open();
        conn.execute("CREATE TABLE lines (id INTEGER PRIMARY KEY, bill TEXT, name TEXT, price REAL, qty INTEGER)");
    }

    void addLine(const QString &bill, const QString &name, double price, int qty)
    {
        conn.execute("INSERT INTO lines (bill, name, price, qty) VALUES (?, ?, ?, ?)", {bill, name, price, qty});
    }

    void addLines(int count, const QString &bill = QStringLiteral("B1"))
    {
        // Numbers are padded to two digits, so row 1 is item01 at 1.50 and row 12 is item12 at
        // 18.00; the expected totals elsewhere build on this.
        for (int i = 1; i <= count; ++i)
            addLine(bill, QStringLiteral("item%1").arg(i, 2, 10, QChar(u'0')), i * 1.5, i);
    }

    db::Dataset &query(const QString &sql, const QVariantList &params = {})
    {
        // The vector holds pointers, so references returned earlier stay valid when it grows.
        datasets.push_back(std::make_unique<db::Dataset>(&conn));
        db::Dataset &ds = *datasets.back();
        ds.setSql(sql);
        ds.setParamValues(params);
        ds.open();
        return ds;
    }

    // Members are destroyed in reverse order: data sets, then the connection they use, then the
    // folder with the database.
    QTemporaryDir dir;
    db::Connection conn;
    std::vector<std::unique_ptr<db::Dataset>> datasets;
};
