/*
 * Gives each test its own program folder and database, and helpers to arrange and read them. SetUp
 * creates the database first and then writes the data link from its connection string;
 * createSysData comes after that, when a test wants the data module. Rows are arranged and read
 * through admin, a connection separate from the module's.
 */
#include "stock/testing/StockFixture.h"
#include "DataLinkFile.h"
#include "patronvault/Database.h"
#include "patronvault/testing/SchemaDatabase.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace stock::testing {

void StockFixture::SetUp()
{
    TILLORA_REQUIRE_TEST_ENGINE();
    ASSERT_TRUE(dir.isValid());
    InitShareUnit(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    database = patronvault::testing::createSchemaDatabase(dir.filePath(QStringLiteral("data")),
                                                          QStringLiteral("Patronvault.sqlite"));
    database->open(admin);
    patronvault::prepareDatabase(admin);
    writeDataLinkFile(dataLinkPath(), dataLinkText());
}

void StockFixture::TearDown()
{
    // The module goes first and admin is closed before the database object is destroyed, so
    // neither outlives the database it was connected to. The globals are reset because they would
    // otherwise carry over into the next test.
    data.reset();
    SysData = nullptr;
    StoreRoom = TStoreRoom();
    UserInfo = TUserInfo();
    LastError.clear();
    admin.close();
    database.reset();
}

QString StockFixture::databaseFile() const
{
    return dir.filePath(QStringLiteral("data/Patronvault.sqlite"));
}

QString StockFixture::dataLinkPath() const
{
    return dir.filePath(QStringLiteral("DataLink.udl"));
}

QString dataLinkTextFor(const QString &connectionString, const QString &password)
{
    QMap<QString, QString> values = db::Connection::parseConnectionString(connectionString);
    // Only a server connection string names an Initial Catalog. Without one the text is built for
    // SQLite from the Data Source alone, and a given password has no effect.
    if (!values.contains(QStringLiteral("Initial Catalog")))
        return QStringLiteral("Provider=SQLite;Data Source=") + values.value(QStringLiteral("Data Source"));
    if (!password.isEmpty())
        values[QStringLiteral("Password")] = password;
    // The arg overload with several strings substitutes in a single pass, so a value that itself
    // contains "%1" is kept literally.
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
        .arg(values.value(QStringLiteral("Data Source")), values.value(QStringLiteral("Initial Catalog")),
             values.value(QStringLiteral("User ID")), values.value(QStringLiteral("Password")));
}

QString StockFixture::dataLinkText(const QString &password) const
{
    return dataLinkTextFor(database->connectionString(), password);
}

QByteArray StockFixture::fileBytes(const QString &path) const
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void StockFixture::createSysData()
{
    data = std::make_unique<TSysDataModule>();
    // SysData only borrows the module; data owns it, and TearDown clears both.
    SysData = data.get();
}

void StockFixture::shipTemplate(const QString &name)
{
    QDir(dir.path()).mkpath(QStringLiteral("Report"));
    const QString target = dir.filePath(QStringLiteral("Report/") + name);
    // QFile::copy refuses to overwrite, so an earlier copy of the template has to go first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(STOCK_TEMPLATE_DIR "/") + name, target)) << name.toStdString();
}

void StockFixture::writeTemplate(const QString &name, const QByteArray &xml)
{
    QDir(dir.path()).mkpath(QStringLiteral("Report"));
    QFile file(dir.filePath(QStringLiteral("Report/") + name));
    // WriteOnly truncates an existing template. The bytes are flushed when file is destroyed at
    // the end of the function.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
}

void StockFixture::setSwitch(const QString &code, const QVariant &value)
{
    // Deleting first leaves one row for the code however often it is set. A typed null QVariant
    // still counts as valid and inserts NULL; only an invalid one stops after the delete.
    admin.execute(QStringLiteral("DELETE FROM SR_Sys_Config WHERE CanShuBM = ?"), {code});
    if (value.isValid())
        admin.execute(QStringLiteral("INSERT INTO SR_Sys_Config (CanShuBM, CanShuZhi) VALUES (?, ?)"), {code, value});
}

QList<QVariantList> StockFixture::rows(const QString &sql, const QVariantList &params)
{
    QList<QVariantList> result;
    QSqlQuery q = admin.query(sql, params);
    while (q.next()) {
        QVariantList row;
        // Values follow the column order of the SELECT, so callers address them by position.
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        result << row;
    }
    return result;
}

QStringList StockFixture::boxTexts() const
{
    QStringList texts;
    for (const auto &box : boxes.boxes())
        texts << box.text;
    return texts;
}

} // namespace stock::testing
