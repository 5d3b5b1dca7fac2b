/*
 * Checks the connection string word for word for plain values, and for awkward ones by passing it
 * through the database layer's parser and comparing what comes back.
 */
#include "settings/ServerConnectionString.h"
#include "db/Connection.h"
#include <gtest/gtest.h>

using settings::ServerLogin;
using settings::sqlServerConnectionString;

TEST(SqlServerConnectionString, ListsTheKeysInTheirFixedOrder)
{
    const ServerLogin settings{QStringLiteral("SRV01\\SQLEXPRESS"), QStringLiteral("Patronvault"),
                                  QStringLiteral("linker"), QStringLiteral("s3cret")};
    EXPECT_EQ(sqlServerConnectionString(settings),
              QStringLiteral("Provider=SQLOLEDB.1;Password=s3cret;Persist Security Info=True;"
                             "User ID=linker;Initial Catalog=Patronvault;Data Source=SRV01\\SQLEXPRESS;"
                             "Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
                             "Use Encryption for Data=False;Tag with column collation when possible=False"));
}

TEST(SqlServerConnectionString, NoSettingCanAddOrChangeOtherKeys)
{
    // These cover the reasons for quoting (a semicolon, a leading quote of either kind, blanks at
    // the ends) and a quote that must be doubled inside. An equals sign and an empty value go in
    // unquoted.
    const QString values[] = {
        QStringLiteral("pa;ss"),
        QStringLiteral("x;Data Source=elsewhere"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'single"),
        QStringLiteral(" padded "),
        QStringLiteral("a\"b;c"),
        QStringLiteral("with=equals"),
        QString(),
    };
    for (const QString &value : values) {
        // The value is both user ID and password, while server and catalog stay fixed, so a value
        // that spills into another key shows up there.
        const ServerLogin settings{QStringLiteral("(local)"), QStringLiteral("Venue"),
                                      value, value};
        const auto parsed = db::Connection::parseConnectionString(sqlServerConnectionString(settings));
        EXPECT_EQ(parsed.value(QStringLiteral("Password")), value) << value.toStdString();
        EXPECT_EQ(parsed.value(QStringLiteral("User ID")), value) << value.toStdString();
        EXPECT_EQ(parsed.value(QStringLiteral("Data Source")), QStringLiteral("(local)"));
        EXPECT_EQ(parsed.value(QStringLiteral("Initial Catalog")), QStringLiteral("Venue"));
        // Six keys from the login part and five fixed options; a key added or lost by a value
        // would change the count.
        EXPECT_EQ(parsed.size(), 11);
    }
}
