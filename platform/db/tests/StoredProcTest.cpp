/*
 * Runs handlers registered in a procedure table through db::StoredProc on a real temporary
 * database and checks what a call leaves behind: outputs, return value, rows in `log` and no open
 * transaction. The fixture gives the connection a pointer to its table, so a test may register
 * another handler after SetUp() and call it by name. Handlers write before they refuse or fail,
 * which lets the row count tell a commit from a rollback. The two file lock tests run on the
 * embedded engine only, with a second connection in a thread of its own holding the write lock.
 */
#include "TempDatabase.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include <chrono>
#include <functional>
#include <future>
#include <thread>

using db::DbError;
using db::ProcCall;
using db::StoredProc;

class StoredProcTest : public TempDatabaseTest {
protected:
    // Another program on the test database: it writes a row in a transaction
    // of its own, says so through `locked`, and then ends it with finish().
    std::thread otherWriter(std::promise<void> &locked, std::function<void(db::Connection &)> finish)
    {
        // `locked` is captured by reference and the thread uses the fixture's folder and database,
        // so a test must join the thread before either goes away. `finish` is moved in and lives
        // as long as the thread.
        return std::thread([this, &locked, finish = std::move(finish)] {
            // Opened inside the thread because Qt allows a SQL connection to be used only from the
            // thread that created it.
            db::Connection other;
            other.setBaseDir(dir.path());
            database->open(other);
            other.begin();
            other.execute("INSERT INTO log (v) VALUES (1)");
            // Signalled only after the INSERT: by then the transaction surely holds the write
            // lock, so a caller woken by it is certain to meet that lock.
            locked.set_value();
            finish(other);
        });
    }

    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        // A skip or a failed assertion in the base SetUp() returns only from that function.
        // Without this test the statements below would run on a connection that was never opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("CREATE TABLE log (v INTEGER NOT NULL)");
        // The sum is read after the insert and so includes the call's own row. Passing @Note turns
        // the return value from 7 into -1, which makes the call roll back. The list after the
        // handler declares the parameter names it accepts.
        procs["usp_Add"] = {[](ProcCall &c) {
                                c.connection().execute("INSERT INTO log (v) VALUES (?)", {c.in("@Value")});
                                c.setOut("@Total", c.connection().scalar("SELECT sum(v) FROM log"));
                                return c.has("@Note") ? -1 : 7;
                            },
                            {"@Value", "@Note", "@Total"}};
        procs["usp_Refuse"] = {[](ProcCall &c) -> int {
                                   c.connection().execute("INSERT INTO log (v) VALUES (99)");
                                   throw DbError("refused by the procedure");
                               },
                               {}};
        // Throws something other than a DbError, to show that the caller still receives a DbError
        // carrying its text.
        procs["usp_Crash"] = {[](ProcCall &c) -> int {
                                  c.connection().execute("INSERT INTO log (v) VALUES (98)");
                                  throw std::runtime_error("out of range");
                              },
                              {}};
        procs["usp_Rows"] = {[](ProcCall &c) {
                                 c.setResult({{"a", "b"}, {{1, "x"}, {2, "y"}}});
                                 return 0;
                             },
                             {}};
        // Calls usp_Add on the connection it was handed, so the inner call joins the transaction
        // already open, and passes the inner return value (7) on as its own.
        procs["usp_Nested"] = {[](ProcCall &c) {
                                   EXPECT_TRUE(c.connection().inTransaction());
                                   StoredProc inner(&c.connection(), "usp_Add");
                                   inner.setParam("@Value", 5);
                                   inner.execProc();
                                   return inner.returnValue();
                               },
                               {}};
        conn.setProcedures(&procs);
    }

    db::ProcedureTable procs;
};

TEST_F(StoredProcTest, PassesParametersAndReturnsOutputsAndReturnValue)
{
    StoredProc proc(&conn, "usp_Add");
    proc.setParam("@Value", 3);
    proc.execProc();
    EXPECT_EQ(proc.returnValue(), 7);
    EXPECT_EQ(proc.param("@RETURN_VALUE").toInt(), 7);
    EXPECT_EQ(proc.param("@Total").toInt(), 3);
    EXPECT_EQ(proc.param("@Value").toInt(), 3);
    EXPECT_FALSE(proc.hasResult());
    EXPECT_FALSE(conn.inTransaction());

    // close() drops the parameters, so the next call starts without the earlier @Value and @Total.
    proc.close();
    EXPECT_FALSE(proc.param("@Value").isValid());
    proc.setParam("@Value", 4);
    proc.setParam("@Note", "x");
    proc.execProc();
    EXPECT_EQ(proc.returnValue(), -1);
    // 3 from the first call plus 4 from this one: the first was committed, and this total was read
    // before the -1 undid the new row.
    EXPECT_EQ(proc.param("@Total").toInt(), 7);
}

TEST_F(StoredProcTest, RefusalsLeaveNothingWrittenButHandBackTheirOutputs)
{
    // Returns 0 in both cases, so only @ErrCode decides: 0 keeps the row, 3 rolls it back. @ErrStr
    // is set either way and must reach the caller either way.
    procs["usp_ErrCode"] = {[](ProcCall &c) {
                                c.connection().execute("INSERT INTO log (v) VALUES (1)");
                                c.setOut("@ErrCode", c.in("@Code"));
                                c.setOut("@ErrStr", "单据不存在");
                                return 0;
                            },
                            {"@Code", "@ErrCode", "@ErrStr"}};
    struct Case {
        const char *name;
        // Passed as @Note to usp_Add, where a null means the parameter is not set at all, or as
        // @Code to usp_ErrCode.
        QVariant value;
        int rows;
    } cases[] = {{"usp_Add", QVariant(), 1},     {"usp_Add", "note", 0},
                 {"usp_ErrCode", 0, 1},          {"usp_ErrCode", 3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value.toString().toStdString());
        conn.execute("DELETE FROM log");
        StoredProc proc(&conn, c.name);
        if (QString(c.name) == "usp_Add") {
            proc.setParam("@Value", 2);
            if (!c.value.isNull())
                proc.setParam("@Note", c.value);
        } else {
            proc.setParam("@Code", c.value);
        }
        proc.execProc();
        EXPECT_FALSE(conn.inTransaction());
        EXPECT_EQ(conn.scalar("SELECT count(*) FROM log").toInt(), c.rows);
        if (QString(c.name) == "usp_ErrCode")
            EXPECT_EQ(proc.param("@ErrStr").toString(), "单据不存在");
        else
            EXPECT_EQ(proc.param("@Total").toInt(), 2); // computed before the refusal rolled it back
    }
}

TEST_F(StoredProcTest, RowSetsAreHandedBack)
{
    StoredProc proc(&conn, "usp_Rows");
    proc.execProc();
    ASSERT_TRUE(proc.hasResult());
    EXPECT_EQ(proc.result().fields, QStringList({"a", "b"}));
    ASSERT_EQ(proc.result().rows.size(), 2);
    EXPECT_EQ(proc.result().rows.at(1).at(1).toString(), "y");
}

TEST_F(StoredProcTest, FailuresRollBackAndSurfaceAsDbError)
{
    struct Case { const char *name; const char *message; };
    // The first two write a row before throwing; the third is not registered, and its error must
    // name it.
    const Case cases[] = {
        {"usp_Refuse", "refused by the procedure"},
        {"usp_Crash", "out of range"},
        {"usp_Missing", "usp_Missing"},
    };
    for (const Case &c : cases) {
        StoredProc proc(&conn, c.name);
        try {
            proc.execProc();
            ADD_FAILURE() << c.name << " succeeded";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.what();
        }
        EXPECT_FALSE(conn.inTransaction());
        EXPECT_EQ(conn.scalar("SELECT count(*) FROM log").toInt(), 0) << c.name;
    }
}

TEST_F(StoredProcTest, CommitTheEngineRefusesEndsTheTransaction)
{
    // A deferred foreign key is checked only when the transaction commits.
    conn.execute("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
    conn.execute("CREATE TABLE child (id INTEGER PRIMARY KEY, "
                 "parent_id INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED)");
    // The handler itself succeeds. With no parent 7 the key is violated only at the commit, after
    // the handler has returned.
    procs["usp_Orphan"] = {[](ProcCall &c) {
                               c.connection().execute("INSERT INTO child (id, parent_id) VALUES (?, ?)",
                                                      {c.in("@Id"), c.in("@Parent")});
                               return 0;
                           },
                           {"@Id", "@Parent"}};
    StoredProc orphan(&conn, "usp_Orphan");
    orphan.setParam("@Id", 1);
    orphan.setParam("@Parent", 7);
    EXPECT_THROW(orphan.execProc(), DbError);
    // SQLite keeps a transaction open when a deferred key makes its COMMIT fail, so it has to be
    // rolled back explicitly; otherwise the next call would run inside the leftover one.
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM child").toInt(), 0);

    // The next call runs in a transaction of its own and is kept.
    conn.execute("INSERT INTO parent (id) VALUES (7)");
    // Only @Id is set anew: @Parent is still 7 from the failed call, and that parent now exists.
    orphan.setParam("@Id", 2);
    orphan.execProc();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM child").toInt(), 1);

    // The same through db::inTransaction.
    EXPECT_THROW(db::inTransaction(conn, [&] { conn.execute("INSERT INTO child VALUES (3, 8)"); }), DbError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM child").toInt(), 1);
}

TEST_F(StoredProcTest, UnknownParameterOfADeclaredProcedureIsRefused)
{
    StoredProc proc(&conn, "usp_Add");
    // Misspelt on purpose: the name is not among those usp_Add declares, so the call is refused
    // and nothing is written.
    proc.setParam("@Valeu", 3);
    EXPECT_THROW(proc.execProc(), DbError);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM log").toInt(), 0);
}

TEST_F(StoredProcTest, ProceduresCallingProceduresNestInOneTransaction)
{
    StoredProc proc(&conn, "usp_Nested");
    proc.execProc();
    EXPECT_EQ(proc.returnValue(), 7);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.scalar("SELECT sum(v) FROM log").toInt(), 5);
}

// A plain TEST without the fixture, since no database is needed: one call has a connection that
// was never opened, the other has none at all.
TEST(StoredProcClosed, NeedsAnOpenConnection)
{
    db::Connection conn;
    StoredProc proc(&conn, "usp_Add");
    EXPECT_THROW(proc.execProc(), DbError);
    StoredProc none;
    EXPECT_THROW(none.execProc(), DbError);
}

TEST_F(StoredProcTest, TheTransactionCheckRunsInsideEveryOutermostTransactionAndRefusesForTheCall)
{
    int checks = 0;
    bool refuse = false;
    // Captures `checks` and `refuse` by reference, so setting `refuse` later changes the check
    // already installed.
    conn.setTransactionCheck([&](db::Connection &c) {
        ++checks;
        EXPECT_TRUE(c.inTransaction());
        if (refuse)
            throw DbError("the database changed under this program");
    });
    StoredProc add(&conn, "usp_Add");
    add.setParam("@Value", 1);
    add.execProc();
    StoredProc nested(&conn, "usp_Nested");
    nested.execProc();
    // One for usp_Add and one for usp_Nested; the usp_Add inside the latter adds none, or this
    // would be 3.
    EXPECT_EQ(checks, 2) << "one check per outermost transaction, none for a savepoint";

    refuse = true;
    try {
        add.execProc();
        FAIL() << "the call ran although the check refused";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), "the database changed under this program");
    }
    EXPECT_FALSE(conn.inTransaction());
    // The rows of the two earlier calls (1 and 5); the refused call added none.
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM log").toInt(), 2);

    // An empty function removes the check. The fixture's connection outlives this test body, while
    // the check refers to its local variables.
    conn.setTransactionCheck({});
    add.execProc();
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM log").toInt(), 3);
}

// The embedded engine: a writer that holds the file longer than the busy wait
// makes the call's BEGIN fail with "database is locked"; the call runs again
// instead of handing that to the user.
TEST_F(StoredProcTest, ACallFindingTheFileLockedPastTheWaitRunsAgain)
{
    if (!embedded())
        GTEST_SKIP() << "the server has no file lock";
    std::promise<void> locked;
    std::thread holder = otherWriter(locked, [](db::Connection &other) {
        // Longer than the engine's busy wait (10 s).
        std::this_thread::sleep_for(std::chrono::milliseconds(10500));
        other.commit();
    });
    // Without this wait the call could begin before the other writer has its lock and would
    // succeed at once, testing nothing.
    locked.get_future().wait();
    StoredProc proc(&conn, "usp_Add");
    proc.setParam("@Value", 2);
    EXPECT_NO_THROW(proc.execProc());
    holder.join();
    // 1 from the other writer plus 2 from this call: the attempt that succeeded ran after the
    // other's commit and saw its row.
    EXPECT_EQ(proc.param("@Total").toInt(), 3);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM log").toInt(), 2);
}

// Another program that keeps the file locked for writing: a plain statement
// gives up after the engine's busy wait, a procedure call after the bound of
// all its attempts together (not after one busy wait per attempt), each
// saying what it waited for; nothing of either is written.
TEST_F(StoredProcTest, WaitsForAnotherProgramsWriteEndWithinTheirBoundsSayingSo)
{
    if (!embedded())
        GTEST_SKIP() << "the server has no file lock";
    std::promise<void> locked;
    std::promise<void> release;
    // Holds the lock until the test releases it, so it outlasts both waits however long they take,
    // then rolls back so that its own row never counts.
    std::thread holder = otherWriter(locked, [&release](db::Connection &other) {
        release.get_future().wait();
        other.rollback();
    });
    locked.get_future().wait();
    using Clock = std::chrono::steady_clock;
    struct Wait {
        const char *what;
        std::function<void()> run;
        // Both the least time the wait must take, less 100 ms of tolerance, and the base of the
        // upper limit: the procedure's 20 seconds pass between 19.9 and 30.
        std::chrono::seconds bound;
        const char *message;
    };
    StoredProc proc(&conn, "usp_Add");
    proc.setParam("@Value", 2);
    const Wait waits[] = {
        {"statement", [&] { conn.execute("INSERT INTO log (v) VALUES (3)"); }, std::chrono::seconds(10),
         "另一个程序占用数据库写入超过10秒的等待时间"},
        {"procedure", [&] { proc.execProc(); }, std::chrono::seconds(20),
         "其他程序占用数据库超过20秒，这次调用没有保存任何内容。"},
    };
    for (const Wait &w : waits) {
        SCOPED_TRACE(w.what);
        const Clock::time_point start = Clock::now();
        try {
            w.run();
            ADD_FAILURE() << "it wrote past the other program's lock";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(w.message)) << e.what();
        }
        const auto waited = Clock::now() - start;
        // The lower bound is the wait itself; the upper only shows that it ended.
        EXPECT_GE(waited, w.bound - std::chrono::milliseconds(100));
        EXPECT_LT(waited, w.bound + std::chrono::seconds(10));
    }
    // Must come before join(): the holder's thread waits for this and would never end.
    release.set_value();
    holder.join();
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM log").toInt(), 0);
    // The connection waits as long as before for the next call.
    EXPECT_EQ(conn.scalar("PRAGMA busy_timeout").toInt(), 10000);
    // The same object, with @Value still set, succeeds once the lock is gone: a call that timed
    // out can simply be made again.
    proc.execProc();
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM log").toInt(), 1);
}
