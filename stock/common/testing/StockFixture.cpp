#include "stock/testing/StockFixture.h"
#include "DataLinkFile.h"
#include "patronvault/Database.h"
#include <QDir>
#include <QFile>

namespace stock::testing {

void StockFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    InitShareUnit(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    admin.setConnectionString(QStringLiteral("Data Source=") + databaseFile());
    admin.open();
    patronvault::prepareDatabase(admin);
    writeDataLinkFile(dataLinkPath(), QStringLiteral("Provider=SQLite;Data Source=") + databaseFile());
}

void StockFixture::TearDown()
{
    data.reset();
    SysData = nullptr;
    StoreRoom = TStoreRoom();
    UserInfo = TUserInfo();
    LastError.clear();
}

QString StockFixture::databaseFile() const
{
    return dir.filePath(QStringLiteral("data/Patronvault.sqlite"));
}

QString StockFixture::dataLinkPath() const
{
    return dir.filePath(QStringLiteral("DataLink.udl"));
}

QByteArray StockFixture::fileBytes(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void StockFixture::createSysData()
{
    data = std::make_unique<TSysDataModule>();
    SysData = data.get();
}

void StockFixture::shipTemplate(const QString &name)
{
    QDir(dir.path()).mkpath(QStringLiteral("Report"));
    const QString target = dir.filePath(QStringLiteral("Report/") + name);
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(STOCK_TEMPLATE_DIR "/") + name, target)) << name.toStdString();
}

void StockFixture::writeTemplate(const QString &name, const QByteArray &xml)
{
    QDir(dir.path()).mkpath(QStringLiteral("Report"));
    QFile file(dir.filePath(QStringLiteral("Report/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
}

void StockFixture::setSwitch(const QString &code, const QVariant &value)
{
    admin.execute(QStringLiteral("DELETE FROM SR_Sys_Config WHERE CanShuBM = ?"), {code});
    if (value.isValid())
        admin.execute(QStringLiteral("INSERT INTO SR_Sys_Config (CanShuBM, CanShuZhi) VALUES (?, ?)"), {code, value});
}

} // namespace stock::testing
