/*
 * Gives each test a temporary program folder with a prepared SQLite database, and resets the
 * program's globals afterwards. SetUp leaves the data module unconnected, so a test can first
 * arrange rows through admin or write files and then call createSysData(). The member data owns
 * the module, and the global SysData only points to it.
 */
#pragma once
#include "stock/DataLinkFile.h"
#include "stock/ShareUnit.h"
#include "stock/SysDataModule.h"
#include "db/Connection.h"
#include "patronvault/Database.h"
#include "ui/testing/RecordingDialogs.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A stock program's folder in a temporary directory: ExePath, a prepared
// database data/Patronvault.sqlite and a DataLink.udl naming it; the boxes are
// recorded. createSysData() connects the data module as a program does.
class StockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        InitShareUnit(dir.path());
        // SQLite creates a missing database file but not its folder, so the folder has to exist
        // before admin.open().
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
        admin.setConnectionString(QStringLiteral("Data Source=") + databaseFile());
        admin.open();
        patronvault::prepareDatabase(admin);
        stock::writeDataLinkFile(dataLinkPath(), QStringLiteral("Provider=SQLite;Data Source=") + databaseFile());
    }

    void TearDown() override
    {
        // Globals outlive a test, so they are all put back here. A test that never called
        // createSysData() has a null data, and reset() then does nothing.
        data.reset();
        SysData = nullptr;
        StoreRoom = TStoreRoom();
        UserInfo = TUserInfo();
        LastError.clear();
    }

    QString databaseFile() const { return dir.filePath(QStringLiteral("data/Patronvault.sqlite")); }
    QString dataLinkPath() const { return dir.filePath(QStringLiteral("DataLink.udl")); }

    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray fileBytes(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void createSysData()
    {
        data = std::make_unique<TSysDataModule>();
        SysData = data.get();
    }

    // Copies a shipped template into the program's Report folder.
    void shipTemplate(const QString &name)
    {
        QDir(dir.path()).mkpath(QStringLiteral("Report"));
        const QString target = dir.filePath(QStringLiteral("Report/") + name);
        // QFile::copy does not overwrite, so an earlier copy is removed first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TILLORA_SOURCE_DIR "/stock/common/templates/") + name, target)) << name.toStdString();
    }

    void writeTemplate(const QString &name, const QByteArray &xml)
    {
        QDir(dir.path()).mkpath(QStringLiteral("Report"));
        QFile file(dir.filePath(QStringLiteral("Report/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }

    void setSwitch(const QString &code, const QVariant &value)
    {
        // Deleting first makes this a replacement. An invalid value inserts nothing, which leaves
        // the switch without a row.
        admin.execute(QStringLiteral("DELETE FROM SR_Sys_Config WHERE CanShuBM = ?"), {code});
        if (value.isValid())
            admin.execute(QStringLiteral("INSERT INTO SR_Sys_Config (CanShuBM, CanShuZhi) VALUES (?, ?)"), {code, value});
    }

    // Declared first and so destroyed last: the folder is removed after the connections below have
    // been closed.
    QTemporaryDir dir;
    db::Connection admin; // the test's own connection for arranging rows
    ui::testing::RecordingDialogs boxes;
    std::unique_ptr<TSysDataModule> data;
};
