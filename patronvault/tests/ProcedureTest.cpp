/*
 * Runs the operator log procedure against a prepared test database and reads the written rows back
 * with plain SQL. The fixture prepares the schema once its base has set up the connection, and
 * writeLog turns a list of values into one procedure call. The tests cover the timestamp, the
 * cutting of long texts, omitted parameters and an undeclared one. A last test needs no database
 * and inspects the table of declared procedures.
 */
#include "TempDatabase.h"
#include "patronvault/Database.h"
#include "patronvault/Procedures.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include <QDateTime>

using namespace patronvault;

namespace {

// Zero-padded fields from year down to second make text order equal time order, so these strings
// can be compared with >= and <=.
QString now()
{
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
}

} // namespace

class OperatorLog : public PatronvaultDatabaseTest {
protected:
    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp does not end this function, so without the
        // return the schema would be prepared on an unusable connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        prepareDatabase(conn);
    }

    // Values are matched to names by position, so a shorter list leaves the trailing parameters
    // unset. At most four values may be passed, the length of names.
    int writeLog(const QVariantList &values)
    {
        db::StoredProc proc(&conn, "usp_CreateSysOperateLog");
        const char *names[] = {"@UserName", "@UserID", "@OperType", "@OperDesc"};
        for (qsizetype i = 0; i < values.size(); ++i)
            proc.setParam(names[i], values.at(i));
        proc.execProc();
        return proc.returnValue();
    }
};

TEST_F(OperatorLog, WritesOneRowWithTheCurrentTime)
{
    // Taken before and after the call, the two times bracket the logged one. Equal seconds are
    // accepted at both ends.
    const QString before = now();
    EXPECT_EQ(writeLog({"王丽", "000001", "收银登陆", "登陆时间：2024-05-01 10:00:00"}), 0);
    const QString after = now();

    const auto logged = rows("SELECT logged_at, user_name, user_id, oper_type, oper_desc FROM operator_log");
    ASSERT_EQ(logged.size(), 1);
    const QString at = logged.at(0).at(0).toString();
    EXPECT_GE(at, before);
    EXPECT_LE(at, after);
    EXPECT_EQ(logged.at(0).mid(1),
              (QVariantList{"王丽", "000001", "收银登陆", "登陆时间：2024-05-01 10:00:00"}));
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(OperatorLog, TextsAreCutToTheDeclaredWidthsAndStayData)
{
    const QString hostile = "x'); DROP TABLE T_收银员; --";
    // Each text is longer than its column allows: 10 characters are cut to 8, 10 to 6, 30 to 20
    // and over 300 to 254.
    writeLog({"一二三四五六七八九十", "0000012345", QString(30, u'类'), hostile + QString(300, u'z')});
    const auto logged = rows("SELECT user_name, user_id, oper_type, oper_desc FROM operator_log");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.at(0).at(0).toString(), "一二三四五六七八");
    EXPECT_EQ(logged.at(0).at(1).toString(), "000001");
    EXPECT_EQ(logged.at(0).at(2).toString(), QString(20, u'类'));
    EXPECT_EQ(logged.at(0).at(3).toString().size(), 254);
    EXPECT_TRUE(logged.at(0).at(3).toString().startsWith(hostile));
    EXPECT_TRUE(conn.database().tables().contains("T_收银员", Qt::CaseInsensitive));
}

TEST_F(OperatorLog, ParametersLeftOutAreStoredAsNull)
{
    writeLog({"王丽"});
    const auto logged = rows("SELECT user_name, user_id IS NULL, oper_desc IS NULL FROM operator_log");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.at(0), (QVariantList{"王丽", 1, 1}));
}

TEST_F(OperatorLog, UnknownParameterIsRefusedAndWritesNothing)
{
    db::StoredProc proc(&conn, "usp_CreateSysOperateLog");
    proc.setParam("@UserName", "王丽");
    // The undeclared name is set without complaint here; the refusal is expected from execProc,
    // before a row is written.
    proc.setParam("@Password", "secret");
    EXPECT_THROW(proc.execProc(), db::DbError);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM operator_log").toInt(), 0);
}

TEST(ProcedureTable, DeclaresTheParametersInCallOrder)
{
    const db::ProcedureTable &table = procedures();
    ASSERT_TRUE(table.contains("usp_CreateSysOperateLog"));
    EXPECT_EQ(table.value("usp_CreateSysOperateLog").parameters,
              QStringList({"@UserName", "@UserID", "@OperType", "@OperDesc"}));
    // An entry without a callable would be declared but impossible to run; the key names it on
    // failure.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        EXPECT_TRUE(static_cast<bool>(it->fn)) << it.key().toStdString();
}
