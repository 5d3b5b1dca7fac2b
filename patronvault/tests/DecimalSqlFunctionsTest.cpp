#include "TempDatabase.h"
#include "patronvault/Database.h"
#include "patronvault/DecimalSqlFunctions.h"
#include "patronvault/StockDecimal.h"
#include "db/DbError.h"

using namespace patronvault;

class DecimalSqlFunctions : public PatronvaultDatabaseTest {
protected:
    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        installDecimalFunctions(conn);
    }

    // The one value of "SELECT <expression>", or the engine's error text.
    QString evaluate(const QString &expression)
    {
        try {
            const QVariant v = conn.scalar("SELECT " + expression);
            return v.isNull() ? QStringLiteral("NULL") : decimalToText(*decimalFromColumn(v));
        } catch (const db::DbError &e) {
            return QStringLiteral("error: ") + e.message();
        }
    }
};

TEST_F(DecimalSqlFunctions, ComputeOnStoredIntegers)
{
    struct Case {
        const char *expression;
        const char *expected;
    };
    const Case cases[] = {
        {"dec_mul(10050, 10000, 2)", "1.01"},          // 1.005 x 1 to cents
        {"dec_mul(10050, 10000)", "1.005"},
        {"dec_mul(-1, 5000)", "-0.0001"},              // -0.0001 x 0.5 rounds away from zero
        {"dec_div(200500, 150000)", "1.3367"},         // 20.05 / 15
        {"dec_div(300000, 120000, 0)", "3"},           // 30 / 12 = 2.5
        {"dec_muldiv(1000100, 120000, 30000)", "400.04"},
        {"dec_round(24999, 0)", "2"},
        {"dec_round(-25000, 0)", "-3"},
        {"dec_mul(NULL, 10000)", "NULL"},
        {"dec_div(10000, NULL)", "NULL"},
        {"dec_round(NULL, 2)", "NULL"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(evaluate(c.expression), QString::fromLatin1(c.expected)) << c.expression;
}

TEST_F(DecimalSqlFunctions, FailTheStatementInsteadOfGuessing)
{
    struct Case {
        const char *expression;
        const char *message;
    };
    const Case cases[] = {
        {"dec_div(10000, 0)", "Divide by zero"},
        {"dec_muldiv(10000, 10000, 0)", "Divide by zero"},
        {"dec_mul(1.5, 10000)", "stored as integer"},
        {"dec_mul('1', 10000)", "stored as integer"},
        {"dec_round(10000, 5)", "places"},
        {"dec_mul(999999999999999999, 20000)", "overflow"},
    };
    for (const Case &c : cases) {
        const QString result = evaluate(c.expression);
        EXPECT_TRUE(result.startsWith("error: ") && result.contains(QString::fromLatin1(c.message)))
            << c.expression << " gave " << result.toStdString();
    }
}

TEST_F(DecimalSqlFunctions, SumsOfAmountsStayExactInSql)
{
    // 1.15 x 3 and 1.005 x 1 per line, ten thousand lines of 0.1: exact here,
    // not in binary floating point.
    conn.execute("CREATE TABLE line (price BIGINT, quantity BIGINT)");
    db::inTransaction(conn, [&] {
        for (int i = 0; i < 10000; ++i)
            conn.execute("INSERT INTO line VALUES (1000, 10000)");
        conn.execute("INSERT INTO line VALUES (11500, 30000)");
        conn.execute("INSERT INTO line VALUES (10050, 10000)");
    });
    EXPECT_EQ(evaluate("(SELECT sum(dec_mul(price, quantity, 2)) FROM line)"), "1004.46");
    const double floating = conn.scalar("SELECT sum(round(price / 10000.0 * quantity / 10000.0, 2)) FROM line")
                                .toDouble();
    EXPECT_NE(floating, 1004.46);
}

TEST_F(DecimalSqlFunctions, EveryPreparedConnectionHasThem)
{
    prepareDatabase(conn);
    db::Connection other;
    open(other);
    EXPECT_THROW(other.scalar("SELECT dec_mul(1, 1)"), db::DbError);
    prepareDatabase(other);
    EXPECT_EQ(other.scalar("SELECT dec_mul(20000, 30000)").toLongLong(), 60000);
}

TEST(DecimalSqlFunctionsOnClosedConnection, Refused)
{
    db::Connection closed;
    EXPECT_THROW(installDecimalFunctions(closed), db::DbError);
}
