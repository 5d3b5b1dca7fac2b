/*
 * Checks that the inserted demo data is complete and that its tables fit together. The fixture
 * prepares a database and inserts the data before each test; the tests only read it back by SQL.
 * Items, card classes and cards are read with LEFT JOIN, so a code without a matching row shows up
 * as NULL and fails instead of vanishing from the result.
 */
#include "DemoDatabase.h"
#include "patronvault/Password.h"
#include "patronvault/StockQuantity.h"
#include <QRegularExpression>
#include <QSet>

using namespace patronvault;

using DemoData = DemoDatabaseTest;

TEST_F(DemoData, CashierLogsOnWithTheGivenPasswordAndHasRights)
{
    const auto row = rows("SELECT 密码, 启用状态, " + operatorRightsColumns().join(", ") +
                          " FROM T_收银员 WHERE 员工代码 = ?", {kDemoCashierCode});
    ASSERT_EQ(row.size(), 1);
    EXPECT_TRUE(verifyPassword("1234", row.at(0).at(0).toString()));
    // "sys" belongs to the system operator that the fixture adds and must not open the cashier's
    // account.
    EXPECT_FALSE(verifyPassword("sys", row.at(0).at(0).toString()));
    // Starts at 1 to pass over the password: the enabled flag and each right must be 1.
    for (qsizetype i = 1; i < row.at(0).size(); ++i)
        EXPECT_EQ(row.at(0).at(i).toInt(), 1) << i;
}

TEST_F(DemoData, BusinessParametersHaveOneCompleteRow)
{
    const auto row = rows("SELECT 单位名称, 主标题, 脚注, 商品执行单价, 端口号, 波特率, 启用仓库 FROM T_经营参数");
    ASSERT_EQ(row.size(), 1);
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_FALSE(row.at(0).at(i).toString().isEmpty()) << i;
    EXPECT_EQ(row.at(0).at(3).toString(), "单价1");
    EXPECT_EQ(row.at(0).at(4).toInt(), 1);
    EXPECT_EQ(row.at(0).at(5).toString(), "9600");
    EXPECT_EQ(row.at(0).at(6).toInt(), 1);
}

TEST_F(DemoData, ItemsHaveCodesPricesAndPinyinInitials)
{
    const auto items = rows("SELECT i.菜品代码, i.菜类代码, i.拼音, i.单价1, i.单价2, i.单价3, i.会员单价, c.菜类统计代码 "
                            "FROM T_菜品库 i LEFT JOIN T_菜类库 c ON c.菜类代码 = i.菜类代码");
    ASSERT_GE(items.size(), 6);
    QSet<QString> classes;
    const QRegularExpression initials("^[A-Z]+$");
    for (const QVariantList &i : items) {
        const QString code = i.at(0).toString();
        EXPECT_EQ(code.size(), 4);
        // The first two characters of an item code repeat its class code.
        EXPECT_EQ(code.left(2), i.at(1).toString());
        EXPECT_TRUE(initials.match(i.at(2).toString()).hasMatch()) << code.toStdString();
        for (qsizetype p = 3; p <= 6; ++p)
            EXPECT_GT(i.at(p).toDouble(), 0) << code.toStdString();
        EXPECT_FALSE(i.at(7).isNull()) << code.toStdString() << ": category missing";
        classes << i.at(7).toString();
    }
    // Both groups must occur, as the tests below rely on 01 for service items and 02 for goods.
    EXPECT_EQ(classes, (QSet<QString>{"01", "02"}));
}

TEST_F(DemoData, EveryGoodsItemAndOnlyGoodsHaveStockInTheFrontDeskWarehouse)
{
    const auto goods = rows("SELECT i.菜品代码 FROM T_菜品库 i JOIN T_菜类库 c ON c.菜类代码 = i.菜类代码 "
                            "WHERE c.菜类统计代码 = '02' ORDER BY i.菜品代码");
    const auto stock = rows("SELECT ShangPinBM, KuCunShu FROM SR_Store WHERE KuFangBM = ? ORDER BY ShangPinBM",
                            {kFrontDeskWarehouse});
    // Stops here on unequal sizes, as the loop pairs both lists by position; ordering both by item
    // code makes that valid.
    ASSERT_EQ(stock.size(), goods.size());
    for (qsizetype i = 0; i < goods.size(); ++i) {
        EXPECT_EQ(stock.at(i).at(0), goods.at(i).at(0));
        EXPECT_GT(stock.at(i).at(1).toLongLong(), 0);
        // Stock is a whole number of units, so a multiple of the scale.
        EXPECT_EQ(stock.at(i).at(1).toLongLong() % kStockQuantityScale, 0);
    }
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_Store WHERE KuFangBM = ?", {kFrontDeskWarehouse}).toInt(),
              goods.size());
}

TEST_F(DemoData, CardClassesCoverEveryKindAndCountCardsNameAServiceItem)
{
    const auto classes = rows("SELECT k.会员卡类型, k.服务代码, c.菜类统计代码 FROM T_会员卡分类 k "
                              "LEFT JOIN T_菜品库 i ON i.菜品代码 = k.服务代码 "
                              "LEFT JOIN T_菜类库 c ON c.菜类代码 = i.菜类代码");
    QSet<QString> kinds;
    for (const QVariantList &k : classes) {
        const QString kind = k.at(0).toString();
        kinds << kind;
        // A missing or unknown service item leaves the joined column NULL, which reads as an empty
        // string and fails against "01".
        if (kind == "计次卡" || kind == "限时卡")
            EXPECT_EQ(k.at(2).toString(), "01") << kind.toStdString() << " needs a service item";
        else
            EXPECT_TRUE(k.at(1).isNull()) << kind.toStdString();
    }
    EXPECT_EQ(kinds, (QSet<QString>{"储值卡", "计次卡", "折扣卡", "积分卡", "限时卡"}));
    EXPECT_GE(conn.scalar("SELECT COUNT(*) FROM T_服务计次充值库 p JOIN T_会员卡分类 k "
                          "ON k.类别代码 = p.服务代码 WHERE k.会员卡类型 = '计次卡'").toInt(), 1);
}

TEST_F(DemoData, CardsBelongToTheirClassAndHaveMembers)
{
    const auto cards = rows("SELECT c.会员卡编号, c.类别名称, k.类别名称, c.发卡日期, c.截止日期, k.有效天数, "
                            "c.状态代码, m.姓名 FROM T_会员卡信息 c "
                            "LEFT JOIN T_会员卡分类 k ON k.类别代码 = c.类别代码 "
                            "LEFT JOIN T_会员档案 m ON m.会员卡编号 = c.会员卡编号");
    ASSERT_GE(cards.size(), 2);
    for (const QVariantList &c : cards) {
        const QString number = c.at(0).toString();
        EXPECT_EQ(number.size(), 6);
        EXPECT_EQ(c.at(1), c.at(2)) << number.toStdString();
        EXPECT_EQ(c.at(3).toString(), kIssued.toString("yyyy-MM-dd"));
        // The expiry date follows from the class: 365 valid days, for example, would make it
        // 2025-05-01.
        EXPECT_EQ(c.at(4).toString(), kIssued.addDays(c.at(5).toInt()).toString("yyyy-MM-dd"));
        EXPECT_EQ(c.at(6).toInt(), 0);
        // Empty also when no member row exists, since NULL reads as an empty string.
        EXPECT_FALSE(c.at(7).toString().isEmpty()) << number.toStdString();
    }
}
