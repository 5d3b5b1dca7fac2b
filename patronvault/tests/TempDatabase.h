#pragma once
#include "db/Connection.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>

// An open, empty database file in its own temporary folder, removed afterwards.
class PatronvaultDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        open(conn);
    }

    QString file() const { return dir.filePath(QStringLiteral("test.sqlite")); }

    // Opens another connection on the same file.
    void open(db::Connection &c) const
    {
        c.setConnectionString(QStringLiteral("Data Source=") + file());
        c.open();
    }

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
    db::Connection conn;
};
