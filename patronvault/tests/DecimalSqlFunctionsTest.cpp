/*
 * Checks the SQL functions dec_mul, dec_div, dec_muldiv and dec_round, which calculate on decimals
 * stored as integer ten-thousandths, so that 1.5 is 15000. Tables of expressions pass through
 * evaluate, which turns a result or an engine error into text, and onFirstAndLatestSchema repeats
 * them after migrating. The fixture stops at schema version 1, so a test that needs the latest
 * functions must migrate first. Other tests cover rows that are never computed, inlining on a
 * server, sums over many lines and further connections.
 */
#include "TempDatabase.h"
#include "patronvault/Database.h"
#include "patronvault/Schema.h"
#include "patronvault/StockDecimal.h"
#include "db/DbError.h"
#include <functional>

using namespace patronvault;

namespace {

// Arguments are stored integers but the expected text is the plain value: dec_mul(10050, 10000, 2)
// returns 10100, which is compared as "1.01".
struct ValueCase {
    const char *expression;
    const char *expected; // the value as decimal text, or "NULL"
};

} // namespace

class DecimalSqlFunctions : public PatronvaultDatabaseTest {
protected:
    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so without this
        // check migrate would still run after it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // SQLite's driver registers the functions on every connection; a
        // server has them from schema version 1 on.
        migrate(conn, 1);
    }

    // The one value of "SELECT <expression>", or the engine's error text.
    QString evaluate(const QString &expression)
    {
        // An error comes back as text, so in a value table it fails its own case with the engine's
        // message and the remaining cases still run.
        try {
            const QVariant v = conn.scalar("SELECT " + expression);
            return v.isNull() ? QStringLiteral("NULL") : decimalToText(*decimalFromColumn(v));
        } catch (const db::DbError &e) {
            return QStringLiteral("error: ") + e.message();
        }
    }

    // Runs `check` on the functions of schema version 1, then on those of
    // the latest version (a server defines them anew on the way).
    void onFirstAndLatestSchema(const std::function<void()> &check)
    {
        // Version 1 must come first: nothing here takes the schema back, so a second call within
        // one test would meet the latest version in both passes.
        for (const bool latest : {false, true}) {
            SCOPED_TRACE(latest ? "latest schema version" : "schema version 1");
            if (latest)
                migrate(conn);
            check();
        }
    }

    // Each expression gives its value, on the first and the latest schema.
    void expectValues(std::initializer_list<ValueCase> cases)
    {
        onFirstAndLatestSchema([&] {
            for (const ValueCase &c : cases)
                EXPECT_EQ(evaluate(c.expression).toStdString(), c.expected) << c.expression;
        });
    }

    bool embedded() { return conn.dialect().name() == "sqlite"; }
};

TEST_F(DecimalSqlFunctions, ComputeOnStoredIntegers)
{
    // Without a places argument the result keeps four decimals, so 1.005 stays 1.005 and becomes
    // 1.01 only with 2 places. The result is in ten-thousandths whatever the places: 2.5 rounded
    // to 0 places is stored as 30000.
    expectValues({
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
    });
}

TEST_F(DecimalSqlFunctions, RoundHalfAwayFromZeroInEverySign)
{
    // Division ties are tried with all four sign combinations, because a rounding that looks at
    // the dividend alone goes wrong when the divisor is negative: 1 / -8 is -0.125 and must give
    // -0.13. Just below the tie the value goes to zero: 0.4999 x 0.0001 is 0.00004999, hence 0,
    // and -0.0049 to 2 places gives 0 without a sign.
    expectValues({
        {"dec_mul(5000, 1)", "0.0001"},                 // 0.00005
        {"dec_mul(-5000, 1)", "-0.0001"},
        {"dec_mul(4999, 1)", "0"},
        {"dec_mul(25000, 10000, 0)", "3"},
        {"dec_mul(-25000, 10000, 0)", "-3"},
        {"dec_mul(-15000, -10000, 0)", "2"},
        {"dec_div(10000, 80000, 2)", "0.13"},           // 0.125
        {"dec_div(-10000, 80000, 2)", "-0.13"},
        {"dec_div(10000, -80000, 2)", "-0.13"},
        {"dec_div(-10000, -80000, 2)", "0.13"},
        {"dec_div(10000, 30000)", "0.3333"},
        {"dec_div(-20000, 30000)", "-0.6667"},
        {"dec_div(0, -30000, 0)", "0"},
        {"dec_muldiv(10000, 10000, 80000, 2)", "0.13"},
        {"dec_muldiv(10000, -10000, 80000, 2)", "-0.13"},
        {"dec_muldiv(-10000, 10000, -80000, 2)", "0.13"},
        {"dec_muldiv(15000, -10000, 20000, 0)", "-1"},  // -0.75
        {"dec_muldiv(10000, 10000, -30000, 3)", "-0.333"},
        {"dec_round(1250, 1)", "0.1"},
        {"dec_round(1500, 1)", "0.2"},
        {"dec_round(-1500, 1)", "-0.2"},
        {"dec_round(50, 2)", "0.01"},
        {"dec_round(-50, 2)", "-0.01"},
        {"dec_round(-49, 2)", "0"},
        {"dec_round(-12345, 4)", "-1.2345"},
    });
}

TEST_F(DecimalSqlFunctions, StayExactNearEighteenDigits)
{
    // The result has at most 18 digits, but the steps on the way need more: 3146073486958834999 x
    // 20 exceeds 64 bits before the division by 920 brings it down to 68392901890409456.5, a tie
    // that rounds up to 68392901890409457. Cutting the quotient to 16 digits would lose that half.
    expectValues({
        {"dec_mul(-999999999999999999, 10000)", "-99999999999999.9999"},
        {"dec_div(999999999999999999, 10000)", "99999999999999.9999"},
        {"dec_muldiv(999999999999999999, 30000, 30000)", "99999999999999.9999"},
        {"dec_round(-999999999999999999, 4)", "-99999999999999.9999"},
        {"dec_round(999999999999999994, 3)", "99999999999999.999"},
        // Quotients of 17 digits and more, a tie among them: beyond what
        // a division to 16 significant digits keeps.
        {"dec_div(410357411342456739, 60000)", "6839290189040.9457"},
        {"dec_div(999999999999999997, 30001)", "33332222259258.0246"},
        {"dec_div(200000000000000000, 30000)", "6666666666666.6667"},
        {"dec_div(-200000000000000000, 30000, 0)", "-6666666666667"},
        {"dec_muldiv(3146073486958834999, 20, 920)", "6839290189040.9457"},
        {"dec_muldiv(-3146073486958834999, 20, 920)", "-6839290189040.9457"},
    });
}

// Null has to be tested before the other checks: dec_div(NULL, 0) gives NULL, not the divide by
// zero error, and dec_round(NULL, 7) gives NULL although 7 places are refused for a real value.
TEST_F(DecimalSqlFunctions, GiveNullForAnyNullArgument)
{
    // NULL wins over a fraction, a zero divisor and places out of range.
    expectValues({
        {"dec_mul(10000, 10000, NULL)", "NULL"},
        {"dec_mul(NULL, 15000, 9)", "NULL"},
        {"dec_div(15000, 0, NULL)", "NULL"},
        {"dec_div(NULL, 0)", "NULL"},
        {"dec_muldiv(10000, 10000, NULL)", "NULL"},
        {"dec_muldiv(NULL, 10000, 0, 2)", "NULL"},
        {"dec_muldiv(10000, 10000, 10000, NULL)", "NULL"},
        {"dec_round(10000, NULL)", "NULL"},
        {"dec_round(NULL, 7)", "NULL"},
    });
}

TEST_F(DecimalSqlFunctions, FailTheStatementInsteadOfGuessing)
{
    // The message need only be contained in the error text, so a case may give just a fragment. A
    // null serverMessage means that both engines are held to the same words.
    struct Case {
        const char *expression;
        const char *message;
        const char *serverMessage; // where the server words it otherwise
    };
    // The limit is 18 digits, not the range of a 64-bit integer: 999999999999999999 x 2 would be
    // stored as 1999999999999999998, which fits in 64 bits and is still refused. Rounding can
    // cross the limit too: 999999999999999995 to 3 places goes up to 1000000000000000000, while
    // 999999999999999994 goes down and passes in the test above. On a server a DOUBLE PRECISION
    // argument finds no matching function, hence the other message.
    const Case cases[] = {
        {"dec_div(10000, 0)", "dec_div: Divide by zero error encountered.", nullptr},
        {"dec_muldiv(10000, 10000, 0)", "dec_muldiv: Divide by zero error encountered.", nullptr},
        {"dec_mul(1.5, 10000)", "dec_mul: arguments must be decimals stored as integer ten-thousandths", nullptr},
        {"dec_mul(CAST(15000 AS DOUBLE PRECISION), 10000)", "stored as integer", "does not exist"},
        {"dec_round(10000, 5)", "dec_round: decimal places must lie between 0 and 4", nullptr},
        {"dec_mul(999999999999999999, 20000)",
         "dec_mul: Arithmetic overflow error converting expression to data type numeric.", nullptr},
        {"dec_muldiv(999999999999999999, 999999999999999999, 1)", "overflow", nullptr},
        {"dec_div(10000, 0, 2)", "dec_div: Divide by zero error encountered.", nullptr},
        {"dec_muldiv(-10000, 20000, 0, 0)", "dec_muldiv: Divide by zero error encountered.", nullptr},
        {"dec_div(10000, 5000.5)", "dec_div: arguments must be decimals stored as integer ten-thousandths", nullptr},
        {"dec_muldiv(10000, 10000, 2.5)",
         "dec_muldiv: arguments must be decimals stored as integer ten-thousandths", nullptr},
        {"dec_round(-0.5, 2)", "dec_round: arguments must be decimals stored as integer ten-thousandths", nullptr},
        {"dec_mul(10000, 10000, -1)", "dec_mul: decimal places must lie between 0 and 4", nullptr},
        {"dec_div(10000, 10000, 5)", "dec_div: decimal places must lie between 0 and 4", nullptr},
        {"dec_muldiv(10000, 10000, 10000, 7)", "dec_muldiv: decimal places must lie between 0 and 4", nullptr},
        {"dec_round(10000, -1)", "dec_round: decimal places must lie between 0 and 4", nullptr},
        {"dec_mul(-999999999999999999, 10001)",
         "dec_mul: Arithmetic overflow error converting expression to data type numeric.", nullptr},
        {"dec_div(999999999999999999, 9999)",
         "dec_div: Arithmetic overflow error converting expression to data type numeric.", nullptr},
        {"dec_div(999999999999999999, 10000, 0)",
         "dec_div: Arithmetic overflow error converting expression to data type numeric.", nullptr},
        {"dec_round(999999999999999995, 3)",
         "dec_round: Arithmetic overflow error converting expression to data type numeric.", nullptr},
        {"dec_round(-999999999999999999, 0)",
         "dec_round: Arithmetic overflow error converting expression to data type numeric.", nullptr},
    };
    onFirstAndLatestSchema([&] {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.expression);
            const QString message = QString::fromLatin1(!embedded() && c.serverMessage ? c.serverMessage : c.message);
            const QString result = evaluate(c.expression);
            EXPECT_TRUE(result.startsWith("error: ") && result.contains(message)) << result.toStdString();
        }
        // SQLite refuses a text argument; on the server an untyped literal is read as a number.
        if (embedded())
            EXPECT_TRUE(evaluate("dec_mul('1', 10000)").contains("stored as integer"));
        else
            EXPECT_EQ(evaluate("dec_mul('15000', 10000)").toStdString(), "1.5");
    });
}

TEST_F(DecimalSqlFunctions, FailOnlyInTheRowsThatFail)
{
    // Constant arguments that would fail, in rows the statement never
    // computes, and a failing call in a branch no row takes.
    conn.execute("CREATE TABLE amount (id INTEGER, value BIGINT)");
    // Stands for 1, 2.5 and 0. No value is negative, so a filter on value < 0 leaves no row, and
    // the rows with id below 3 are both positive, so the ELSE branch is never taken.
    conn.execute("INSERT INTO amount VALUES (1, 10000), (2, 25000), (3, 0)");
    const char *const statements[] = {
        "SELECT dec_div(value, 0) FROM amount WHERE value < 0",
        "SELECT dec_mul(value, 10000, 5) FROM amount WHERE value < 0",
        "SELECT dec_muldiv(value, 1.5, 0) FROM amount WHERE value < 0",
        "SELECT dec_round(value, 9) FROM amount WHERE value < 0",
        "SELECT CASE WHEN value > 0 THEN dec_div(10000, value) ELSE dec_div(value, 0) END FROM amount WHERE id < 3",
    };
    onFirstAndLatestSchema([&] {
        // An engine that works out constant arguments while planning would raise these errors
        // although no row needs the result.
        for (const char *statement : statements)
            EXPECT_NO_THROW(conn.execute(statement)) << statement;
        // A prepared statement runs with its values often enough for a plan of its own.
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            // The zero row is guarded by CASE: 1 / 1 gives 10000 and 1 / 2.5 gives 4000, together
            // 14000.
            EXPECT_EQ(conn.scalar("SELECT CAST(sum(CASE WHEN value = 0 THEN 0 ELSE dec_div(?, value, 2) END) AS BIGINT) "
                                  "FROM amount",
                                  {10000})
                          .toLongLong(),
                      14000);
            // Without the guard the third row divides by zero, and the error must end the whole
            // statement rather than drop out of the sum as a NULL would.
            EXPECT_THROW(conn.scalar("SELECT CAST(sum(dec_div(?, value, 2)) AS BIGINT) FROM amount", {10000}),
                         db::DbError);
        }
    });
}

TEST_F(DecimalSqlFunctions, BecomePartOfTheStatementOnTheServer)
{
    if (embedded())
        GTEST_SKIP() << "The embedded engine calls its registered functions.";
    migrate(conn);
    conn.execute("CREATE TABLE line (price BIGINT, quantity BIGINT)");
    // The planner writes a function it did not inline into the plan by name.
    // (EXPLAIN is not prepared: it runs as it is.)
    QSqlQuery explain(conn.database());
    ASSERT_TRUE(explain.exec("EXPLAIN (VERBOSE) SELECT dec_mul(price, quantity, 2), dec_mul(price, quantity), "
                             "dec_div(price, quantity), dec_muldiv(price, quantity, 30000, 2), dec_round(price, 2) "
                             "FROM line"))
        << explain.lastError().text().toStdString();
    QStringList plan;
    while (explain.next())
        plan << explain.value(0).toString();
    const QString text = plan.join(u'\n');
    // Checked first, because a plan that does not show the expressions at all would pass the loop
    // below. A dec_fail call is what remains of the error branches after inlining.
    ASSERT_TRUE(text.contains("dec_fail(")) << text.toStdString();
    for (const char *function : {"dec_mul(", "dec_div(", "dec_muldiv(", "dec_round("})
        EXPECT_FALSE(text.contains(QLatin1String(function))) << function << "\n" << text.toStdString();
}

TEST_F(DecimalSqlFunctions, SumsOfAmountsStayExactInSql)
{
    // 1.15 x 3 and 1.005 x 1 per line, ten thousand lines of 0.1: exact here,
    // not in binary floating point.
    conn.execute("CREATE TABLE line (price BIGINT, quantity BIGINT)");
    db::inTransaction(conn, [&] {
        for (int i = 0; i < 10000; ++i)
            conn.execute("INSERT INTO line VALUES (1000, 10000)");
        // These two lines add 3.45 and 1.005, the latter rounded to 1.01, to the 1000 of the
        // others: 1004.46.
        conn.execute("INSERT INTO line VALUES (11500, 30000)");
        conn.execute("INSERT INTO line VALUES (10050, 10000)");
    });
    // A server sums BIGINTs as NUMERIC; the cast keeps the stored form on both engines.
    EXPECT_EQ(evaluate("(SELECT CAST(sum(dec_mul(price, quantity, 2)) AS BIGINT) FROM line)"), "1004.46");
    const double floating =
        conn.scalar("SELECT sum(CAST(price AS DOUBLE PRECISION) / 10000 * (CAST(quantity AS DOUBLE PRECISION) / 10000)) "
                    "FROM line")
            .toDouble();
    // Unrounded, the exact sum is 1000 + 3.45 + 1.005 = 1004.455; the double misses it because 0.1
    // has no exact binary form and the error builds up over the lines.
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
    // Declared after dir and so destroyed before it, ahead of the removal of the folder with the
    // database file.
    db::Connection conn;
    conn.setConnectionString("Data Source=" + dir.filePath("empty.sqlite"));
    conn.open();
    // No migrate has run: the file is new, so the functions can only come from opening the
    // connection. 30 / 12 = 2.5 rounds to 3, stored as 30000.
    EXPECT_EQ(conn.scalar("SELECT dec_div(300000, 120000, 0)").toLongLong(), 30000);
}
