#include "TempDatabase.h"
#include "db/DbError.h"
#include "db/TransactionAlone.h"
#include "db/TransactionLocks.h"
#include "db/UpdatedRow.h"
#include <functional>

// A guarded update of one row handing back a column of it: one statement
// where other writers may wait for the row, the update and a read where the
// transaction writes alone. Both forms give the same answers.
class UpdatedRowTest : public TempDatabaseTest {
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        conn.execute("CREATE TABLE stock (k VARCHAR(4) NOT NULL PRIMARY KEY, n INTEGER NOT NULL, cost INTEGER)");
    }

    std::optional<QVariant> take(const QString &key, int quantity)
    {
        return db::updateOneRow(conn, "UPDATE stock SET n = n - ? WHERE k = ? AND n >= ?", {quantity, key, quantity},
                                "cost", "SELECT cost FROM stock WHERE k = ?", {key});
    }
};

TEST_F(UpdatedRowTest, HandsBackTheChangedRowsColumnOrNothing)
{
    const std::pair<const char *, std::function<void()>> begins[] = {
        {"begin", [&] { conn.begin(); }},
        {"beginAlone", [&] { db::beginAlone(conn); }},
    };
    for (const auto &[name, begin] : begins) {
        SCOPED_TRACE(name);
        conn.execute("DELETE FROM stock");
        conn.execute("INSERT INTO stock (k, n, cost) VALUES ('a', 5, 7), ('b', 5, NULL)");
        begin();
        EXPECT_EQ(db::writesAlone(conn), embedded() || QLatin1String(name) == QLatin1String("beginAlone"));
        const std::optional<QVariant> taken = take("a", 3);
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->toInt(), 7);
        EXPECT_FALSE(take("a", 3).has_value()); // 2 left: the guard holds
        const std::optional<QVariant> noCost = take("b", 1);
        ASSERT_TRUE(noCost.has_value()); // a changed row whose column is NULL
        EXPECT_TRUE(noCost->isNull());
        EXPECT_FALSE(take("z", 1).has_value());
        conn.commit();
        EXPECT_EQ(columnValues("SELECT n FROM stock ORDER BY k"), (QStringList{"2", "4"}));
    }
    EXPECT_THROW(take("a", 1), db::DbError); // outside a transaction
    EXPECT_EQ(columnValues("SELECT n FROM stock ORDER BY k"), (QStringList{"2", "4"}));
}
