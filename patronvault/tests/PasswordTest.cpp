/*
 * Checks how passwords are hashed and verified, and how clear text in the operator table is turned
 * into hashes. The first tests need no database and work on single strings. The PasswordConversion
 * tests use a temporary one: prepareDatabase converts what is still clear text, and
 * setOperatorPassword and addSystemOperator write to the same table. A stored value is read back
 * and verified rather than compared, because each hash has its own salt; equal text is expected
 * only where a hash must stay untouched.
 */
#include "TempDatabase.h"
#include "patronvault/Database.h"
#include "patronvault/Operators.h"
#include "patronvault/Password.h"
#include "patronvault/Schema.h"

using namespace patronvault;

TEST(Password, HashVerifiesOnlyItsOwnText)
{
    struct Case {
        QString password;
        QStringList wrong;
    };
    // The wrong texts differ by one character, a trailing blank or the length, so neither trimming
    // nor comparing a prefix may slip in. The empty password is a valid one and must not match a
    // blank.
    const Case cases[] = {
        {"8888", {"888", "88888", "8888 ", "", "8889"}},
        {"", {" ", "0"}},
        {"密码 with blanks ", {"密码 with blanks", "密码"}},
    };
    for (const Case &c : cases) {
        const QString stored = hashPassword(c.password);
        EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
        EXPECT_TRUE(isPasswordHash(stored));
        EXPECT_TRUE(verifyPassword(c.password, stored)) << c.password.toStdString();
        for (const QString &w : c.wrong)
            EXPECT_FALSE(verifyPassword(w, stored)) << c.password.toStdString() << " / " << w.toStdString();
    }
}

TEST(Password, EachHashHasItsOwnSalt)
{
    const QString a = hashPassword("1234");
    const QString b = hashPassword("1234");
    // Equal passwords give different texts, so two hashes cannot be compared with each other; only
    // verifyPassword can tell whether they match.
    EXPECT_NE(a, b);
    EXPECT_TRUE(verifyPassword("1234", a));
    EXPECT_TRUE(verifyPassword("1234", b));
}

TEST(Password, ClearTextAndDamagedValuesNeverVerify)
{
    const QString good = hashPassword("1234");
    QString damaged = good;
    // One character near the end is swapped for another valid one. The length and form stay right,
    // so the value still counts as a hash but no longer matches its password.
    damaged[damaged.size() - 3] = damaged.at(damaged.size() - 3) == u'A' ? u'B' : u'A';
    struct Case {
        QString stored;
        QString typed;
        bool isHash;
    };
    // Clear text does not verify even when the same text is typed, and an empty stored value does
    // not accept an empty password. A prefix without a proper rest, or a hash that lost its last
    // ten characters, is not recognised as a hash.
    const Case cases[] = {
        {"1234", "1234", false},
        {"", "", false},
        {"$argon2id$", "", false},
        {"$argon2id$v=19$m=65536,t=2,p=1$garbage", "1234", false},
        {good.left(good.size() - 10), "1234", false},
        {"$argon2id$密码", "1234", false},
        {damaged, "1234", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isPasswordHash(c.stored), c.isHash) << c.stored.toStdString();
        EXPECT_FALSE(verifyPassword(c.typed, c.stored)) << c.stored.toStdString();
    }
}

using PasswordConversion = PatronvaultDatabaseTest;

TEST_F(PasswordConversion, ClearTextBecomesAHashOnceAndHashesStay)
{
    // Only the schema is created here. prepareDatabase must come after the insert, so that it
    // meets clear text to convert.
    migrate(conn);
    const QString existing = hashPassword("already");
    conn.execute("INSERT INTO T_收银员 (员工代码, 员工姓名, 密码) VALUES "
                 "('000001', 'a', '1234'), ('000002', 'b', ''), ('000003', 'c', ?), ('000004', 'd', ' 5 ')",
                 {existing});

    prepareDatabase(conn);
    // Reads the value afresh on each call, so the same code can be compared before and after
    // another opening.
    auto stored = [&](const char *code) {
        return conn.scalar("SELECT 密码 FROM T_收银员 WHERE 员工代码 = ?", {QString(code)}).toString();
    };
    EXPECT_TRUE(verifyPassword("1234", stored("000001")));
    EXPECT_TRUE(verifyPassword("", stored("000002")));
    // The value that was a hash already must be the same text; hashing it again would lock the
    // operator out.
    EXPECT_EQ(stored("000003"), existing);
    EXPECT_TRUE(verifyPassword(" 5 ", stored("000004")));
    // The blanks around the 5 belong to the password and are not trimmed by the conversion.
    EXPECT_FALSE(verifyPassword("5", stored("000004")));

    // A second opening finds nothing left to convert.
    const QString first = stored("000001");
    EXPECT_EQ(convertClearTextPasswords(conn), 0);
    prepareDatabase(conn);
    // A second hashing would have drawn a new salt, so an unchanged text shows that the value was
    // left alone.
    EXPECT_EQ(stored("000001"), first);
}

TEST_F(PasswordConversion, SetOperatorPasswordStoresAHashForAnExistingOperator)
{
    prepareDatabase(conn);
    addSystemOperator(conn, "old");
    EXPECT_TRUE(setOperatorPassword(conn, "000000", "new"));
    const QString stored = conn.scalar("SELECT 密码 FROM T_收银员 WHERE 员工代码 = '000000'").toString();
    EXPECT_TRUE(verifyPassword("new", stored));
    EXPECT_FALSE(verifyPassword("old", stored));
    // An unknown code returns false. The code with the OR is compared as a whole and matches no
    // operator either, and the last check shows that the password set before is still valid.
    EXPECT_FALSE(setOperatorPassword(conn, "999999", "x"));
    EXPECT_FALSE(setOperatorPassword(conn, "000000' OR '1'='1", "x"));
    EXPECT_TRUE(verifyPassword("new", conn.scalar("SELECT 密码 FROM T_收银员 WHERE 员工代码 = '000000'").toString()));
}

TEST_F(PasswordConversion, SystemOperatorHasEveryRight)
{
    prepareDatabase(conn);
    addSystemOperator(conn, "");
    const auto row = rows("SELECT 员工姓名, 启用状态, " + operatorRightsColumns().join(", ") +
                          " FROM T_收银员 WHERE 员工代码 = '000000'");
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.at(0).at(0).toString(), kSystemOperatorName);
    // Column 0 is the name, so the loop starts at 1 and covers the enabled flag together with the
    // rights.
    for (qsizetype i = 1; i < row.at(0).size(); ++i)
        EXPECT_EQ(row.at(0).at(i).toInt(), 1) << i;
}
