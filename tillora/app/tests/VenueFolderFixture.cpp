/*
 * Prepares an empty venue folder for each end-to-end test and gives the test two ways in: the real
 * admin program and a direct connection for looking at rows. SetUp picks the engine once, in
 * m_onServer, and the other methods follow that choice. On the server, m_lock stays open from
 * SetUp to TearDown, so one test at a time owns the shared database. A test normally creates the
 * database through runAdminTool before it calls openCheck.
 */
#include "VenueFolderFixture.h"
#include "settings/IniFile.h"
#include <QDir>
#include <QProcess>

namespace tillora {

void VenueFolderFixture::SetUp()
{
    TILLORA_REQUIRE_TEST_ENGINE();
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("data"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("etc"));
    m_onServer = db::testing::serverSelected();
    m_login = db::testing::testServerLogin();
    if (m_onServer) {
        // PostgreSQL advisory locks belong to one database and last as long as the session. Each
        // test therefore connects to "postgres", which is not the database being dropped.
        m_lock.setConnectionString(serverConnectionString("postgres"));
        m_lock.open();
        m_lock.execute("SELECT pg_advisory_lock(hashtext('tillora end to end'))");
        db::testing::dropServerDatabase(kCatalog);
    }
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(settings::createIniFile(
        m_dir.filePath("etc/DBConnSrv.ini"),
        {{"SQLServerCfg", "SQLServerName", m_onServer ? m_login.serverName : db::Connection::defaultServerName()}},
        ownerOnly));
    ASSERT_TRUE(settings::createIniFile(m_dir.filePath("etc/Credentials.ini"),
                                        {{"Database", "UserID", m_onServer ? m_login.userId : QString()},
                                         {"Database", "Password", m_onServer ? m_login.password : QString()},
                                         {"CardReader", "SectorKey", ""},
                                         {"CardReader", "AccessPassword", ""}},
                                        ownerOnly));
}

void VenueFolderFixture::TearDown()
{
    // Closed before the drop, since PostgreSQL refuses to drop a database that still has sessions.
    m_check.close();
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the lock connection may
    // never have been opened.
    if (m_lock.isOpen()) {
        db::testing::dropServerDatabase(kCatalog);
        m_lock.execute("SELECT pg_advisory_unlock(hashtext('tillora end to end'))");
        m_lock.close();
    }
}

QString VenueFolderFixture::serverConnectionString(const QString &catalog) const
{
    // The four-argument arg replaces all markers in one pass, so a "%1" inside a password stays as
    // it is.
    return QString("Data Source=\"%1\";Initial Catalog=\"%2\";User ID=\"%3\";Password=\"%4\"")
        .arg(m_login.serverName, catalog, m_login.userId, m_login.password);
}

void VenueFolderFixture::runAdminTool(const QString &command, const QStringList &more, const QByteArray &input)
{
    QStringList args{command};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (m_onServer) {
        args << "--server" << m_login.serverName << "--catalog" << kCatalog;
        env.insert("PGUSER", m_login.userId);
        env.insert("PGPASSWORD", m_login.password);
    } else {
        args << m_dir.filePath("data/Patronvault.sqlite");
    }
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(TILLORA_BIN_DIR "/patronvault", args + more);
    ASSERT_TRUE(tool.waitForStarted());
    tool.write(input);
    // Ends the tool's standard input, so a command that reads to the end does not wait forever.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

void VenueFolderFixture::openCheck()
{
    m_check.setConnectionString(m_onServer ? serverConnectionString(kCatalog)
                                           : "Data Source=" + m_dir.filePath("data/Patronvault.sqlite"));
    m_check.open();
}

} // namespace tillora
