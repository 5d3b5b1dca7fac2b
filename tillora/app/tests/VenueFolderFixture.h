#pragma once
#include "db/Connection.h"
#include "db/testing/TestDatabase.h"
#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tillora {

// A venue's program folder on the selected engine: data/ and etc/ with
// DBConnSrv.ini naming the embedded database or the test server, and
// Credentials.ini holding the server's login. The venue's database is
// data/Patronvault.sqlite, or the database "Patronvault" on the server, which
// one test at a time holds (a lock) and which is dropped before and after.
class VenueFolderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString serverConnectionString(const QString &catalog) const;
    // Runs the admin program with command on the venue's database, more
    // arguments after it and input on its standard input; expects exit code 0.
    void runAdminTool(const QString &command, const QStringList &more, const QByteArray &input = {});
    // Opens m_check on the venue's database.
    void openCheck();

    static inline const QString kCatalog = QStringLiteral("Patronvault");

    QTemporaryDir m_dir;
    bool m_onServer = false;
    db::testing::ServerLogin m_login;
    db::Connection m_lock;  // holds the server's venue database for this test
    db::Connection m_check; // the test's own look at the rows
};

} // namespace tillora
