/*
 * Gives each test a database of its own in the fixture's folder, with the system operator 000000
 * in it, and the helpers to seed and inspect it. SetUp builds the schema, writes settings files
 * when the engine is a server, and opens the fixture's connection; a data module is created only
 * when a test asks for one, and finds the database through that folder. The fixture's connection
 * and the data module's are independent, so a test can check in one what the other wrote.
 */
#include "FrontDeskFixture.h"
#include "ui/testing/ModalDriver.h"
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include "patronvault/Database.h"
#include "patronvault/Operators.h"
#include "patronvault/Password.h"
#include "patronvault/testing/SchemaDatabase.h"
#include "db/testing/Integrity.h"
#include "settings/IniFile.h"
#include <QDir>
#include <QHash>
#include <QSqlQuery>

namespace tillora {

void FrontDeskFixture::SetUp()
{
    TILLORA_REQUIRE_TEST_ENGINE();
    ASSERT_TRUE(m_dir.isValid());
    QDir(m_dir.path()).mkpath("data");
    // The embedded engine: the default server's file; the data module finds it without settings.
    m_database = patronvault::testing::createSchemaDatabase(m_dir.filePath("data"), "Patronvault.sqlite");
    // A data module on a server learns the server name and login from these files, so they are
    // written before any module is opened.
    if (m_database->onServer())
        writeServerSettings();
    m_conn = std::make_unique<db::Connection>();
    m_database->open(*m_conn);
    patronvault::prepareDatabase(*m_conn);
    // Preparing the database may already have added the system operator; a second row with its
    // code must not be inserted.
    if (scalar("select count(*) from T_收银员 where 员工代码 = '000000'").toInt() == 0)
        addOperator("000000", "系统管理员", "0000", true, true);
}

void FrontDeskFixture::TearDown()
{
    // The users of the database go first: the data module, then the fixture's connection, and the
    // database object last.
    dm.reset();
    m_conn.reset();
    m_database.reset();
}

// The test server as a venue names its server: SQLServerName and the login.
void FrontDeskFixture::writeServerSettings()
{
    const db::testing::ServerLogin login = db::testing::testServerLogin();
    QDir(m_dir.path()).mkpath("etc");
    // The credentials file holds the login's password, so both files are readable and writable by
    // their owner alone.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(settings::createIniFile(FrontDeskSettings::serverSettingsFile(m_dir.path()),
                                        {{"SQLServerCfg", "SQLServerName", login.serverName}}, ownerOnly));
    ASSERT_TRUE(settings::createIniFile(FrontDeskSettings::credentialsFile(m_dir.path()),
                                        {{"Database", "UserID", login.userId},
                                         {"Database", "Password", login.password},
                                         {"CardReader", "SectorKey", ""},
                                         {"CardReader", "AccessPassword", ""}},
                                        ownerOnly));
}

namespace {

// Password hashing is slow on purpose; each test program hashes a password once.
QString storedPassword(const QString &password)
{
    // Static, so the hashes outlive the single test; operators with the same password share one
    // stored hash.
    static QHash<QString, QString> hashes;
    auto it = hashes.find(password);
    if (it == hashes.end())
        it = hashes.insert(password, patronvault::hashPassword(password));
    return *it;
}

} // namespace

void FrontDeskFixture::addOperator(const QString &code, const QString &name, const QString &password,
                                   bool enabled, bool allRights)
{
    QStringList columns{"员工代码", "员工姓名", "密码", "启用状态"};
    QVariantList values{code, name, storedPassword(password), enabled ? 1 : 0};
    // Every rights column gets the same value, so an operator made here has all rights or none.
    // Columns and values grow in step, which keeps each value under its own column.
    for (const QString &column : patronvault::operatorRightsColumns()) {
        columns << column;
        values << (allRights ? 1 : 0);
    }
    QStringList marks;
    // One mark per column: the four fixed ones plus, say, two rights give "?,?,?,?,?,?". Only
    // column names enter the SQL text; the values are bound.
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    exec(QString("insert into T_收银员 (%1) values (%2)").arg(columns.join(','), marks.join(',')), values);
}

db::Connection &FrontDeskFixture::connection()
{
    // Opens the connection again after disconnect(), so the helpers below work whether or not a
    // test has closed it.
    if (!m_conn->isOpen())
        m_database->open(*m_conn);
    return *m_conn;
}

void FrontDeskFixture::disconnect()
{
    m_conn->close();
}

bool FrontDeskFixture::integrityOk()
{
    return db::testing::databaseIntact(connection());
}

void FrontDeskFixture::exec(const QString &sql, const QVariantList &params)
{
    connection().execute(sql, params);
}

QVariant FrontDeskFixture::scalar(const QString &sql, const QVariantList &params)
{
    return connection().scalar(sql, params);
}

QStringList FrontDeskFixture::texts(const QString &sql, const QVariantList &params)
{
    QSqlQuery query = connection().query(sql, params);
    QStringList result;
    // Only the first column of each row is taken, and a null becomes an empty string.
    while (query.next())
        result << query.value(0).toString();
    return result;
}

std::unique_ptr<TDMod> FrontDeskFixture::newDataModule() const
{
    auto module = std::make_unique<TDMod>(m_dir.path());
    // The module's built-in catalogue name does not fit the test's database on a server, so it is
    // replaced before the connection is opened.
    if (m_database->onServer())
        TDModTestAccess::setCatalog(*module, m_database->catalog());
    return module;
}

TDMod &FrontDeskFixture::openDataModule()
{
    // The new module is constructed before the assignment destroys the previous one. A failed
    // connection marks the test as failed, but the reference is still returned.
    dm = newDataModule();
    DMod = dm.get();
    EXPECT_TRUE(dm->OpenConnection());
    return *dm;
}

void FrontDeskFixture::useRealBoxes()
{
    ui::setDialogService(nullptr);
}

// Call this before the code that opens the box. The handler keeps a reference to seen, so that
// list must live until the box has been answered.
void FrontDeskFixture::answerRealBox(QList<RealBox> &seen, int key)
{
    ui::testing::onNextModal<QMessageBox>([&seen, key](QMessageBox *box) {
        // Records which button is the default, read before the box is answered; anything but Yes,
        // No or Ok is reported as Cancel.
        const QMessageBox::StandardButton standard = box->standardButton(box->defaultButton());
        seen.append({box->text(), standard == QMessageBox::Yes ? ui::Answer::Yes
                                  : standard == QMessageBox::No ? ui::Answer::No
                                  : standard == QMessageBox::Ok ? ui::Answer::Ok
                                                                : ui::Answer::Cancel});
        // Y and N click their button directly, which the box must therefore have; other keys go to
        // the box itself, as Enter or Escape would.
        if (key == Qt::Key_Y || key == Qt::Key_N) {
            const QMessageBox::StandardButton wanted = key == Qt::Key_Y ? QMessageBox::Yes : QMessageBox::No;
            QTest::mouseClick(box->button(wanted), Qt::LeftButton);
            return;
        }
        QTest::keyClick(box, Qt::Key(key));
    });
}

} // namespace tillora
