/*
 * Orders items on an open bill through usp_OrderDish and checks the lines it writes. The fixture
 * adds one open bill to the demo venue, orderDish() makes the call and lines() reads the result
 * back in order of entry. The tests cover the copied item data, the choice of the price column,
 * missing prices, refused input and the width of the item code. Amounts are compared in stored
 * form through amount() or turned back through units().
 */
#include "DemoDatabase.h"
#include "StoredAmount.h"
#include "db/DbError.h"
#include "db/StoredProc.h"

namespace {

const QString kBill = QStringLiteral("202405010000001");

} // namespace

// usp_OrderDish on the demo venue with one open bill.
class OrderDishProcedure : public DemoDatabaseTest {
protected:
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // State 0 marks the bill as open, which the procedure requires; a bill in state 1 is
        // refused in a test below.
        conn.execute("INSERT INTO T_帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 帐单状态代码) "
                     "VALUES (?, '2024-05-01', '000001', '王丽', 0)",
                     {kBill});
    }

    // Calls the procedure as the sales screen does.
    int orderDish(const QVariant &bill, const QVariant &item, const QVariant &count)
    {
        // The arguments are QVariant so that tests can also pass texts and quantities that must be
        // refused. The procedure reports those as a DbError, not through the return value.
        db::StoredProc proc(&conn, "usp_OrderDish");
        proc.setParam("@AccountNo", bill);
        proc.setParam("@MenuID", item);
        proc.setParam("@OrderCount", count);
        proc.setParam("@OrderDish_Man_Name", "王丽");
        proc.setParam("@OrderDish_Man_ID", "000001");
        // The further staff fields are passed as empty texts, so the call names each parameter
        // without assigning anyone.
        for (const char *name : {"@TCR_ID", "@TCR_Name", "@MRMFS_ID", "@MRMFS_Name", "@ZHULI_ID", "@ZHULI_Name"})
            proc.setParam(name, "");
        proc.execProc();
        return proc.returnValue();
    }

    // Tests pick columns by position: 1 is the item code, 4 the price, 5 the quantity and 7 the
    // amount.
    QList<QVariantList> lines()
    {
        return rows("SELECT 帐单号, 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额, 取消单否 "
                    "FROM T_消费明细库 ORDER BY ID");
    }
};

TEST_F(OrderDishProcedure, InsertsOneLineWithTheItemAndPriceTimesQuantity)
{
    EXPECT_EQ(orderDish(kBill, "0101", 3), 0);
    EXPECT_EQ(orderDish(kBill, "0501", 1), 0);
    const auto added = lines();
    ASSERT_EQ(added.size(), 2);
    // The line copies name, class and unit from the item, and its amount is 15 * 3 = 45.
    EXPECT_EQ(added.at(0), (QVariantList{kBill, "0101", "青岛啤酒", "01", amount(15), 3, "瓶", amount(45), 0}));
    EXPECT_EQ(added.at(1), (QVariantList{kBill, "0501", "足浴", "05", amount(88), 1, "次", amount(88), 0}));
    // The procedure must have ended any transaction of its own before it returns.
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(OrderDishProcedure, SellsAtThePriceTheBusinessParametersName)
{
    // The parameter names the price column, but only an exact 单价1, 单价2 or 单价3 is followed.
    // Anything else, such as the name with blanks around it, the member price or NULL, falls back
    // to 单价1 with its 20.
    const struct {
        QVariant mode;
        double price;
    } cases[] = {
        {"单价1", 20}, {"单价2", 25}, {"单价3", 28}, {" 单价3 ", 20}, {"会员单价", 20}, {"单价1; DROP TABLE T_菜品库", 20},
        {QVariant(), 20},
    };
    // Counted before and after the loop, since one mode holds the text of a statement that would
    // drop this table.
    const int items = rows("SELECT COUNT(*) FROM T_菜品库").at(0).at(0).toInt();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode.toString().toStdString());
        // The lines of the previous case are removed so that exactly one is expected each time.
        conn.execute("DELETE FROM T_消费明细库");
        conn.execute("UPDATE T_经营参数 SET 商品执行单价 = ?", {c.mode});
        orderDish(kBill, "0102", 2);
        const auto added = lines();
        ASSERT_EQ(added.size(), 1);
        EXPECT_DOUBLE_EQ(units(added.at(0).at(4)), c.price);
        EXPECT_DOUBLE_EQ(units(added.at(0).at(7)), c.price * 2);
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM T_菜品库").at(0).at(0).toInt(), items);
}

TEST_F(OrderDishProcedure, AnItemWithoutPriceSellsAtZeroAndWithoutParametersRowAtPriceOne)
{
    // An item without a price is still sold and gets a line with price and amount 0.
    conn.execute("UPDATE T_菜品库 SET 单价1 = NULL WHERE 菜品代码 = '0401'");
    orderDish(kBill, "0401", 2);
    // Without a parameters row no price column is named, and the second order must use 单价1: 15 * 2
    // = 30.
    conn.execute("DELETE FROM T_经营参数");
    orderDish(kBill, "0402", 2);
    const auto added = lines();
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added.at(0).at(4), amount(0));
    EXPECT_EQ(added.at(0).at(7), amount(0));
    EXPECT_EQ(added.at(1).at(4), amount(15));
    EXPECT_EQ(added.at(1).at(7), amount(30));
}

TEST_F(OrderDishProcedure, RefusesWhatCannotBecomeALineAndWritesNothing)
{
    // The second bill exists and differs from the open one by its state, so its refusal is due to
    // being settled and not to a missing bill.
    conn.execute("INSERT INTO T_帐单库 (帐单号, 查询日期, 帐单状态代码) VALUES ('202405010000002', '2024-05-01', 1)");
    conn.execute("UPDATE T_菜品库 SET 启用状态 = 0 WHERE 菜品代码 = '0203'");
    const struct {
        const char *why;
        QVariant bill, item, count;
    } cases[] = {
        {"no such bill", "202405019999999", "0101", 1},
        {"settled bill", "202405010000002", "0101", 1},
        {"bill text that is SQL", "x' OR '1'='1", "0101", 1},
        {"no such item", kBill, "9999", 1},
        {"item not on sale", kBill, "0203", 1},
        {"item text that is SQL", kBill, "' OR 1=1 --", 1},
        {"quantity zero", kBill, "0101", 0},
        {"negative quantity", kBill, "0101", -2},
    };
    // All refusals run against the same tables; a line left behind by one of them would make the
    // empty check fail from that case on.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(orderDish(c.bill, c.item, c.count), db::DbError);
        EXPECT_TRUE(lines().isEmpty());
        // A refusal after the start of a transaction has to roll back, or the next call would run
        // inside it.
        EXPECT_FALSE(conn.inTransaction());
    }
}

TEST_F(OrderDishProcedure, CutsTheItemCodeToItsDeclaredWidth)
{
    // The code is cut to four characters, so 010199 is taken as 0101 and that item is sold instead
    // of being refused.
    orderDish(kBill, "010199", 1);
    const auto added = lines();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(1).toString(), "0101");
}
