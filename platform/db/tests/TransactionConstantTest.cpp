#include "TempDatabase.h"
#include "db/Dataset.h"
#include <QStringList>
#include <functional>

// Data kept for the rest of a transaction: read once, never served after
// something could have changed it.
class TransactionConstantTest : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("CREATE TABLE params (id INTEGER NOT NULL PRIMARY KEY, mode TEXT)");
        conn.execute("CREATE TABLE other (id INTEGER NOT NULL PRIMARY KEY)");
        conn.execute("INSERT INTO params (id, mode) VALUES (1, 'a')");
    }

    // The kept mode and how often it was read from the table.
    QString mode()
    {
        return conn.transactionConstant("mode", {"params"}, [&] {
                       ++reads;
                       return conn.scalar("SELECT mode FROM params WHERE id = 1");
                   })
            .toString();
    }

    int reads = 0;
};

TEST_F(TransactionConstantTest, ReadOncePerTransactionAndEveryTimeOutsideOne)
{
    EXPECT_EQ(mode(), "a");
    EXPECT_EQ(mode(), "a");
    EXPECT_EQ(reads, 2);

    reads = 0;
    db::inTransaction(conn, [&] {
        EXPECT_EQ(mode(), "a");
        conn.execute("INSERT INTO other (id) VALUES (1)"); // another table
        conn.begin();                                       // a savepoint
        EXPECT_EQ(mode(), "a");
        conn.commit();
        EXPECT_EQ(mode(), "a");
    });
    EXPECT_EQ(reads, 1);
}

TEST_F(TransactionConstantTest, NeverServedAfterItMayHaveChanged)
{
    struct Case {
        const char *name;
        std::function<void(db::Connection &)> change; // inside the transaction, after the first read
        int reads;                                    // in the transaction, the read after the change included
    };
    const Case cases[] = {
        {"a write of this connection to the table",
         [](db::Connection &c) { c.execute("UPDATE params SET mode = 'b' WHERE id = 1"); }, 2},
        {"a write in lower case", [](db::Connection &c) { c.execute("update PARAMS set mode = 'b'"); }, 2},
        {"a write in a savepoint rolled back",
         [](db::Connection &c) {
             c.begin();
             c.execute("UPDATE other SET id = id");
             c.rollback();
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conn.execute("UPDATE params SET mode = 'a'");
        reads = 0;
        QString after;
        db::inTransaction(conn, [&] {
            EXPECT_EQ(mode(), "a");
            c.change(conn);
            after = mode();
        });
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(after, conn.scalar("SELECT mode FROM params WHERE id = 1").toString());
    }

    // What another connection commits between two transactions is seen by the next one.
    db::inTransaction(conn, [&] { EXPECT_EQ(mode(), "a"); });
    {
        db::Connection other;
        database->open(other);
        other.execute("UPDATE params SET mode = 'c'");
    }
    db::inTransaction(conn, [&] { EXPECT_EQ(mode(), "c"); });
    // A transaction rolled back keeps nothing either.
    conn.begin();
    EXPECT_EQ(mode(), "c");
    conn.rollback();
    {
        db::Connection other;
        database->open(other);
        other.execute("UPDATE params SET mode = 'd'");
    }
    db::inTransaction(conn, [&] { EXPECT_EQ(mode(), "d"); });
}

// A table data set's writes are statements of the connection too: the new
// row (read back by the engine's INSERT ... RETURNING on a server), the
// edited and the deleted row each drop what was read from their table.
TEST_F(TransactionConstantTest, ADataSetsWritesDropWhatWasReadFromItsTable)
{
    struct Case {
        const char *name;
        std::function<void(db::Dataset &)> write;
        int rowsB; // rows with mode 'b' after the write
    };
    const Case cases[] = {
        {"a new row",
         [](db::Dataset &ds) {
             ds.append();
             ds.setFieldValue("id", 3);
             ds.setFieldValue("mode", "b");
             ds.post();
         },
         2},
        {"an edited row",
         [](db::Dataset &ds) {
             ASSERT_TRUE(ds.locate("id", 1));
             ds.edit();
             ds.setFieldValue("mode", "b");
             ds.post();
         },
         2},
        {"a deleted row",
         [](db::Dataset &ds) {
             ASSERT_TRUE(ds.locate("id", 2));
             ds.remove();
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conn.execute("DELETE FROM params");
        conn.execute("INSERT INTO params (id, mode) VALUES (1, 'a'), (2, 'b')");
        db::Dataset params(&conn);
        params.setTableName("params");
        params.open();
        auto rowsB = [&] {
            return conn.transactionConstant("rowsB", {"params"}, [&] {
                           return conn.scalar("SELECT COUNT(*) FROM params WHERE mode = 'b'");
                       })
                .toInt();
        };
        db::inTransaction(conn, [&] {
            EXPECT_EQ(rowsB(), 1);
            c.write(params);
            EXPECT_EQ(rowsB(), c.rowsB);
        });
        EXPECT_EQ(rowsB(), c.rowsB);
    }
}
