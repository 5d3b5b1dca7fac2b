/*
 * Checks the issue rules as plain functions, without a window or database. A rule that accepts its
 * input returns an empty text, otherwise the exact message the user sees. Quantities are integers
 * in ten-thousandths, so 30000 is 3 units. The tables are checked with EXPECT, so one failing row
 * does not hide the rows after it.
 */
#include "stock/issuebook/ExportRules.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace stock::issuebook {
namespace {

TEST(ExportRules, LoaderRefusesTypesTheWarehouseKindHasNot)
{
    struct Case {
        int kind, type, mode;
        const char *refusal;
        int modeAfter;
    };
    const Case cases[] = {
        {0, 6, 0, "参数错误：出库类别无效！", 0}, {1, -1, 0, "参数错误：出库类别无效！", 0},
        {0, 3, 0, "当前库位无销售出库功能!", 0},  {1, 0, 0, "当前库位无领用出库功能！", 0},
        {1, 3, 1, "当前库位无销售库开单功能！", 1}, {1, 3, 0, "", 3}, {1, 3, 2, "", 3},
        {0, 0, 2, "", 2}, {1, 5, 1, "", 1}, {2, 4, 0, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.type << "/" << c.mode);
        // LoaderRefusal takes the mode by reference and may change it, so each row works on its
        // own copy. Kind 1 with type 3 turns mode 0 or 2 into 3, but a refusal leaves it at 1.
        int mode = c.mode;
        EXPECT_EQ(LoaderRefusal(c.kind, c.type, mode), QString::fromUtf8(c.refusal));
        EXPECT_EQ(mode, c.modeAfter);
    }
}

TEST(ExportRules, CounterpartByWarehouseKindAndType)
{
    struct Case {
        int kind, type;
        bool has;
        const char *refusal;
    };
    // Having a counterpart does not excuse a bad type or kind: the last two rows have one and are
    // still refused.
    const Case cases[] = {
        {0, 0, false, "入库库位不能为空！"}, {0, 1, false, "入库库位不能为空！"}, {0, 5, false, "供应商不能为空！"},
        {0, 2, false, ""}, {0, 4, false, ""}, {1, 1, false, "入库库位不能为空！"}, {1, 5, false, "入库库位不能为空！"},
        {1, 0, false, ""}, {1, 3, false, ""}, {0, 5, true, ""}, {0, 7, true, "出库类别无效！"}, {3, 1, true, "库房类别无效！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.type << "/" << c.has);
        EXPECT_EQ(CounterpartRefusal(c.kind, c.type, c.has), QString::fromUtf8(c.refusal));
    }
}

TEST(ExportRules, StockShortfallIsExactToTheTenThousandth)
{
    struct Case {
        const char *batch;
        qint64 quantity;
        // nullopt stands for no stock figure at all and has its own text; a negative figure is
        // printed, -20000 as -2.
        std::optional<qint64> stock;
        const char *refusal;
    };
    const Case cases[] = {
        {"", 30000, 30000, ""},
        {"", 30001, 30000, "商品【青岛啤酒】当前库存只有3箱，不能出库！"},
        {"", 10000, 2500, "商品【青岛啤酒】当前库存只有0.25箱，不能出库！"},
        {"", 10000, -20000, "商品【青岛啤酒】当前库存只有-2箱，不能出库！"},
        {"", 10000, std::nullopt, "商品【青岛啤酒】当前无库存，不能出库！"},
        {"B1", 60000, 60000, ""},
        {"B1", 70000, 60000, "商品【青岛啤酒】批号B1当前库存只有6箱，不能出库！"},
        {"B1", 10000, std::nullopt, "商品【青岛啤酒】批号B1当前无库存，不能出库！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(StockShortfall("青岛啤酒", c.batch, "箱", c.quantity, c.stock), QString::fromUtf8(c.refusal));
    }
}

TEST(ExportRules, ReturnsFromASalesWarehouseComeInWholePackages)
{
    EXPECT_EQ(PackageRefusal("青岛啤酒", 130000, 120000), "商品【青岛啤酒】包装数为12，退货数量必须为包装倍数！");
    EXPECT_EQ(PackageRefusal("青岛啤酒", 240000, 120000), "");
    // A package size of zero has no multiples, so it throws instead of returning a text.
    EXPECT_THROW(PackageRefusal("青岛啤酒", 240000, 0), std::domain_error);
}

TEST(ExportRules, BatchLinesAreNumberedPerGoodsThenPerBatch)
{
    using Lines = QList<std::pair<QString, QString>>;
    using Numbers = QList<std::pair<int, int>>;
    EXPECT_EQ(BatchLineNumbers(Lines({{"A", "1"}, {"B", ""}, {"a", "2"}, {"C", ""}})),
              Numbers({{1, 1}, {2, 1}, {1, 2}, {3, 1}}));
    EXPECT_EQ(BatchLineNumbers(Lines({{"A", "1"}, {"A", "2"}, {"B", ""}})), Numbers({{1, 1}, {1, 2}, {2, 1}}));
    EXPECT_EQ(BatchLineNumbers(Lines({{"A", "1"}, {"A", "2"}, {"A", "3"}})), Numbers({{1, 1}, {1, 2}, {1, 3}}));
}

} // namespace
} // namespace stock::issuebook
