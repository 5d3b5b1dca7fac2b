#pragma once
#include "stock/ShareUnit.h"
#include "stock/SysDataModule.h"
#include "db/Connection.h"
#include "db/testing/TestDatabase.h"
#include "ui/testing/RecordingDialogs.h"
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace stock::testing {

// The DataLink.udl text of a test database's connection string ("Provider=SQLite;..."
// or "Provider=PostgreSQL;..."), its password replaced when one is given.
QString dataLinkTextFor(const QString &connectionString, const QString &password = {});

// A stock program's folder in a temporary directory: ExePath, a prepared
// database of the selected engine (db::testing::TestDatabase: the file
// data/Patronvault.sqlite, or a database on the test server) and a DataLink.udl
// naming it; the boxes are recorded. createSysData() connects the data module as a program does.
// TearDown empties SysData, StoreRoom, UserInfo and LastError again.
class StockFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString databaseFile() const; // the embedded engine's file
    QString dataLinkPath() const;
    // The data link of the test database ("Provider=SQLite;..." or
    // "Provider=PostgreSQL;..."), its password replaced when one is given.
    QString dataLinkText(const QString &password = {}) const;
    QByteArray fileBytes(const QString &path) const;

    // Throws ProgramEnd when the data module ends the program.
    void createSysData();

    // Copies a shipped template (stock/common/templates) into the program's Report folder.
    void shipTemplate(const QString &name);
    void writeTemplate(const QString &name, const QByteArray &xml);
    // Sets switch code of SR_Sys_Config to value; an invalid value removes the row.
    void setSwitch(const QString &code, const QVariant &value);
    // Every row of a query on the test's own connection, each as its column values.
    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {});
    // The texts of the boxes shown so far.
    QStringList boxTexts() const;

    QTemporaryDir dir;
    std::unique_ptr<db::testing::TestDatabase> database;
    db::Connection admin; // the test's own connection for arranging rows
    ui::testing::RecordingDialogs boxes;
    std::unique_ptr<TSysDataModule> data;
};

} // namespace stock::testing
