#include "TempDatabase.h"
#include "patronvault/Database.h"
#include "patronvault/Schema.h"
#include "patronvault/StockDecimal.h"
#include "db/DbError.h"

using namespace patronvault;

class DecimalSqlFunctions : public PatronvaultDatabaseTest {
protected:
    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // SQLite's driver registers the functions on every connection; a
        // server has them from schema version 1 on.
        migrate(conn, 1);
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
        {"dec_muldiv(-1, 5000, 10000, 4)", "-0.0001"},
        {"dec_div(-300000, 120000, 0)", "-3"},
        {"dec_div(300000, -120000, 1)", "-2.5"},
        {"dec_mul(99999999999999, 100000000, 0)", "99999999999999"},
        {"dec_round(999999999999999999, 4)", "99999999999999.9999"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(evaluate(c.expression), QString::fromLatin1(c.expected)) << c.expression;
}

TEST_F(DecimalSqlFunctions, FailTheStatementInsteadOfGuessing)
{
    const bool embedded = conn.dialect().name() == "sqlite";
    struct Case {
        const char *expression;
        const char *message;
        const char *serverMessage; // where the server words it otherwise
    };
    const Case cases[] = {
        {"dec_div(10000, 0)", "dec_div: Divide by zero error encountered.", nullptr},
        {"dec_muldiv(10000, 10000, 0)", "dec_muldiv: Divide by zero error encountered.", nullptr},
        {"dec_mul(1.5, 10000)", "dec_mul: arguments must be decimals stored as integer ten-thousandths", nullptr},
        {"dec_mul(CAST(15000 AS DOUBLE PRECISION), 10000)", "stored as integer", "does not exist"},
        {"dec_round(10000, 5)", "dec_round: decimal places must lie between 0 and 4", nullptr},
        {"dec_mul(999999999999999999, 20000)",
         "dec_mul: Arithmetic overflow error converting expression to data type numeric.", nullptr},
        {"dec_muldiv(999999999999999999, 999999999999999999, 1)", "overflow", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        const QString message = QString::fromLatin1(!embedded && c.serverMessage ? c.serverMessage : c.message);
        const QString result = evaluate(c.expression);
        EXPECT_TRUE(result.startsWith("error: ") && result.contains(message)) << result.toStdString();
    }
    // SQLite refuses a text argument; on the server an untyped literal is read as a number.
    if (embedded) {
        EXPECT_TRUE(evaluate("dec_mul('1', 10000)").contains("stored as integer"));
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
    // A server sums BIGINTs as NUMERIC; the cast keeps the stored form on both engines.
    EXPECT_EQ(evaluate("(SELECT CAST(sum(dec_mul(price, quantity, 2)) AS BIGINT) FROM line)"), "1004.46");
    const double floating =
        conn.scalar("SELECT sum(CAST(price AS DOUBLE PRECISION) / 10000 * (CAST(quantity AS DOUBLE PRECISION) / 10000)) "
                    "FROM line")
            .toDouble();
    EXPECT_NE(floating, 1004.455);
    if (conn.dialect().name() == "sqlite") {
        EXPECT_NE(conn.scalar("SELECT sum(round(price / 10000.0 * quantity / 10000.0, 2)) FROM line").toDouble(),
                  1004.46);
    }
}

TEST_F(DecimalSqlFunctions, EveryConnectionHasThem)
{
    prepareDatabase(conn);
    db::Connection other;
    open(other);
    EXPECT_EQ(other.scalar("SELECT dec_mul(20000, 30000)").toLongLong(), 60000);
    EXPECT_EQ(other.scalar("SELECT dec_muldiv(1000100, 120000, 30000, 2)").toLongLong(), 4000400);
}

TEST(DecimalSqlFunctionsOnEmbeddedFile, ExistBeforeAnySchema)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::Connection conn;
    conn.setConnectionString("Data Source=" + dir.filePath("empty.sqlite"));
    conn.open();
    EXPECT_EQ(conn.scalar("SELECT dec_div(300000, 120000, 0)").toLongLong(), 30000);
}
