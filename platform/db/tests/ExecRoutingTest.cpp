/*
 * Checks that an EXEC statement set as a data set's SQL calls a C++ handler from the connection's
 * procedure table. The fixture fills a small table of bills and registers two handlers, which note
 * their arguments in a shared list before they work on the bills. The tests compare that list with
 * the statement, then look at what came back: the return value of execSql(), the rows shown by
 * open(), or a DbError.
 */
#include "TempDatabase.h"
#include "db/Dataset.h"
#include "db/DbError.h"

using db::Dataset;
using db::DbError;
using db::ProcCall;

// Records the parameters each call received.
class ExecRoutingTest : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so this one
        // has to stop by itself before it uses the connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("CREATE TABLE bills (code TEXT, room INTEGER)");
        conn.execute("INSERT INTO bills VALUES ('000001', 0), ('000002', 1), ('000001', 1)");
        // Sets no result, so it can be executed but has no rows to open.
        procs["KR_DemoSysInitialize"] = {[this](ProcCall &c) {
                                             calls << c.in("@Mode");
                                             c.connection().execute("DELETE FROM bills WHERE room = ?", {c.in("@Mode")});
                                             return 0;
                                         },
                                         {"@Mode"}};
        procs["QX_000024"] = {[this](ProcCall &c) {
                                  calls << c.in("@RoomType") << c.in("@BillType") << c.in("@UserID");
                                  // The columns are named before any row is added, so a result
                                  // without rows still has both fields.
                                  db::ResultSet rs{{"帐单号", "room"}, {}};
                                  db::Connection &conn = c.connection();
                                  // The user argument is matched against the bill code: 000001
                                  // gives the rows B0 and B1, 999999 gives none.
                                  const QVariant n = conn.scalar("SELECT count(*) FROM bills WHERE code = ?", {c.in("@UserID")});
                                  for (int i = 0; i < n.toInt(); ++i)
                                      rs.rows << QVariantList{QString("B%1").arg(i), i};
                                  c.setResult(rs);
                                  return 0;
                              },
                              {"@RoomType", "@BillType", "@UserID"}};
        conn.setProcedures(&procs);
        ds.setConnection(&conn);
    }

    db::ProcedureTable procs;
    QVariantList calls;
    Dataset ds;
};

TEST_F(ExecRoutingTest, ExecuteWithALiteralRunsTheProcedure)
{
    ds.setSql("exec KR_DemoSysInitialize 1");
    EXPECT_EQ(ds.execSql(), 0);
    EXPECT_EQ(calls, QVariantList({1LL}));
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM bills").toInt(), 1);
}

TEST_F(ExecRoutingTest, ArgumentsMapOntoDeclaredParametersInOrder)
{
    struct Case { QString sql; QVariantList positional; QList<QPair<QString, QVariant>> named; QVariantList expected; };
    // Literals and markers can be mixed: in the second case 2 and 1 come from the text and only
    // the third argument from the list. A doubled quote inside a string stands for one, so the
    // last case passes its DROP TABLE text on as plain data.
    const Case cases[] = {
        {"exec QX_000024 2, 0, '000001'", {}, {}, {2LL, 0LL, "000001"}},
        {"EXECUTE dbo.QX_000024 2,1,?;", {"000001"}, {}, {2LL, 1LL, "000001"}},
        {"exec [QX_000024] ?, ?, ?", {2, 1, "000002"}, {}, {2, 1, "000002"}},
        {"exec QX_000024 -1, :bill, :user", {}, {{"bill", 2}, {"user", "000001"}}, {-1LL, 2, "000001"}},
        {"exec QX_000024 2, 0, @UserID = N'it''s'", {}, {}, {2LL, 0LL, "it's"}},
        {"exec QX_000024 1.5, NULL, 'x''); DROP TABLE bills; --'", {}, {}, {1.5, QVariant(), "x'); DROP TABLE bills; --"}},
    };
    for (const Case &c : cases) {
        calls.clear();
        ds.close();
        // The cases share one data set; values named in an earlier case must not reach the next.
        ds.clearParams();
        ds.setSql(c.sql);
        ds.setParamValues(c.positional);
        for (const auto &[name, value] : c.named)
            ds.setParam(name, value);
        ds.open();
        EXPECT_EQ(calls, c.expected) << c.sql.toStdString();
    }
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM bills").toInt(), 3);
}

TEST_F(ExecRoutingTest, AProceduresRowSetBecomesTheRowsOfTheDataSet)
{
    ds.setSql("exec QX_000024 2, 0, ?");
    ds.setParamValues({"000001"});
    ds.open();
    EXPECT_EQ(ds.fieldNames(), QStringList({"帐单号", "room"}));
    ASSERT_EQ(ds.recordCount(), 2);
    ds.last();
    EXPECT_EQ(ds.asString("帐单号"), "B1");
    EXPECT_EQ(ds.asInteger("room"), 1);

    ds.close();
    ds.setParamValues({"999999"});
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.fieldNames().size(), 2);
}

TEST_F(ExecRoutingTest, ProblemsSurfaceAsDbError)
{
    struct Case { QString sql; QVariantList positional; QString message; };
    // Each message is only a fragment to be found in the error. In the fourth case one value is
    // given for three markers, which leaves two without any.
    const Case cases[] = {
        {"exec KR_DemoSysInitialize 1", {}, "不返回数据行"},
        {"exec usp_Nothing 1", {}, "usp_Nothing"},
        {"exec KR_DemoSysInitialize 1, 2", {}, "too many arguments"},
        {"exec QX_000024 ?, ?, ?", {1}, "没有给值"},
        {"exec QX_000024 2 0", {}, "Incorrect syntax"},
        {"exec QX_000024 'open", {}, "Incorrect syntax"},
        {"exec QX_000024 2; DROP TABLE bills", {}, "Incorrect syntax"},
    };
    for (const Case &c : cases) {
        ds.close();
        ds.setSql(c.sql);
        ds.setParamValues(c.positional);
        try {
            ds.open();
            ADD_FAILURE() << c.sql.toStdString() << " opened";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << c.sql.toStdString() << ": " << e.what();
        }
        EXPECT_FALSE(ds.isOpen());
        EXPECT_FALSE(conn.inTransaction());
    }
    // The first case ran (it has no rows to show) and deleted both bills of room 1.
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM bills").toInt(), 1);
}
