/*
 * Runs the import rules as plain functions, with literal values in place of a window or a
 * database. Each test walks a table of cases, and SCOPED_TRACE prints a text from the row when an
 * expectation fails. LoaderRefusal() and PostingCheck() answer in two ways: through the return
 * value and by changing an argument. Their tests therefore hand over a copy of the table's value
 * and look at the copy afterwards.
 */
#include "stock/receivebook/ImportRules.h"
#include <gtest/gtest.h>

namespace stock::receivebook {
namespace {

TEST(ImportRules, ASalesWarehouseOpensReturnsBrowseOnly)
{
    struct Case {
        int kind, type, mode;
        int modeAfter;
    };
    // Only kind 1 with type 4 has its mode changed: mode 0 becomes 3, and 3 stays 3. The same type
    // in a kind 0 warehouse keeps mode 1, and so do the other types.
    const Case cases[] = {{1, 4, 0, 3}, {1, 4, 3, 3}, {0, 4, 1, 1}, {1, 3, 2, 2}, {1, 0, 1, 1}, {0, 1, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.type << " " << c.mode);
        int mode = c.mode;
        EXPECT_EQ(LoaderRefusal(c.kind, c.type, mode), "");
        EXPECT_EQ(mode, c.modeAfter);
    }
}

TEST(ImportRules, SourcesAndCounterpartsByWarehouseKindAndType)
{
    struct Case {
        int kind, type;
        const char *caption; // "" for no source
        // -1 stands both for no source at all and for type 1, whose source has a caption but no
        // export type.
        int exportType;
        const char *label;
        const char *emptyCheck;
    };
    const Case cases[] = {
        {0, 0, "", -1, "供 应 商", "供应商不能为空！"},
        {0, 1, "采购单选择", -1, "供 应 商", "供应商不能为空！"},
        {0, 3, "调拨单选择", 1, "出库库位", "出库库位不能为空！"},
        {0, 4, "退货单选择", 5, "退货库位", "退货库位不能为空！"},
        {1, 0, "", -1, "", ""},
        {1, 2, "出库单选择", 0, "出库库位", "出库库位不能为空！"},
        {1, 3, "调拨单选择", 1, "出库库位", "出库库位不能为空！"},
        {1, 4, "", -1, "退货单位", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.type);
        const TImportSource source = SourceOf(c.kind, c.type);
        EXPECT_EQ(source.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(source.exportType, c.exportType);
        const auto counterpart = CounterpartOf(c.kind, c.type);
        // This has to be an ASSERT, because the next lines dereference the optional.
        ASSERT_TRUE(counterpart.has_value());
        EXPECT_EQ(counterpart->label, QString::fromUtf8(c.label));
        EXPECT_EQ(counterpart->emptyCheck, QString::fromUtf8(c.emptyCheck));
    }
    EXPECT_EQ(SourceOf(1, 2).noLines.arg("CK1"), "领用单【CK1】明细信息不存在！");
    EXPECT_EQ(SourceOf(0, 1).consumed.arg("CG1"), "采购单【CG1】已经执行！");
    EXPECT_EQ(SourceOf(0, 3).checkFailure, "判断调拨单据有效性出错！\r错误原因：");
    EXPECT_EQ(SourceOf(0, 4).copyFailure, "导入退货单明细信息出错！\r错误原因：");
    EXPECT_EQ(SourceOf(1, 3).keyLabel, "调拨单号");
    // A kind other than 0 and 1 has no counterpart at all, unlike {1, 0}, which has one with empty
    // texts.
    EXPECT_FALSE(CounterpartOf(2, 0).has_value());
}

TEST(ImportRules, EnterGoesFromTheGoodsToTheEntryColumn)
{
    struct Case {
        int kind, batches, costing;
        const char *column;
    };
    // Batches win over everything else: {1, 1, 3} still gives PiHao. Without batches and costing,
    // kind decides between RuKuCBDJ (0) and ShuLiang (1). Costing 2 without batches gives no
    // column.
    const Case cases[] = {{0, 1, 0, "PiHao"}, {1, 1, 3, "PiHao"}, {1, 0, 0, "ShuLiang"}, {0, 0, 0, "RuKuCBDJ"},
                          {1, 0, 1, "RuKuCBDJ"}, {0, 0, 2, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(EntryColumn(TStoreRoom{"w", "w", "", "", c.kind, c.batches, c.costing}), c.column);
    }
}

TEST(ImportRules, PostingChecksInOrder)
{
    const TStoreRoom batches{"00002", "总仓库", "", "", 0, 1, 2};
    const TStoreRoom sales{"00001", "吧台", "", "", 1, 0, 1};
    struct Case {
        TImportLine line;
        TStoreRoom warehouse;
        int type;
        const char *text; // nullptr: passes
        const char *column;
    };
    // Quantities are in ten-thousandths: 10000 is 1, and 25000 is 2.5, which is refused because a
    // quantity must be whole. 3,000,000,000 pieces are whole but more than a 32-bit integer holds,
    // and get the same text. -30000 is -3: a sales warehouse may post it with type 0 but not with
    // type 2.
    const Case cases[] = {
        {{"", "青岛啤酒", 10, "", 10000}, batches, 0, "请先选择有效的商品信息！", "ShangPinBM"},
        {{"0101", "", 10, "", 10000}, batches, 0, "商品名称不能为空！", "ShangPinBM"},
        {{"0101", "青岛啤酒", QVariant(), "", 10000}, batches, 0, "零售价不能为空！", "LingShouDJ"},
        {{"0101", "青岛啤酒", 10, "2027-02-30", 10000}, batches, 0, "输入的有效期无效！", "XiaoQi"},
        {{"0101", "青岛啤酒", 10, "2027-13-01", 10000}, sales, 0, nullptr, nullptr}, // no batches: not read
        {{"0101", "青岛啤酒", 10, "", QVariant()}, batches, 0, "数量不能为空！", "ShuLiang"},
        {{"0101", "青岛啤酒", 10, "", 25000}, batches, 0, "输入的数量无效！", "ShuLiang"},
        {{"0101", "青岛啤酒", 10, "", qint64(3'000'000'000) * 10000}, batches, 0, "输入的数量无效！", "ShuLiang"},
        {{"0101", "青岛啤酒", 10, "", 0}, batches, 0, "数量不能小于等于零！", "ShuLiang"},
        {{"0101", "青岛啤酒", 10, "", -30000}, sales, 2, "数量不能小于等于零！", "ShuLiang"},
        {{"0101", "青岛啤酒", 10, "", -30000}, sales, 0, nullptr, nullptr},
        {{"0101", "青岛啤酒", 10, "2027-6-30 10:00:00", 10000}, batches, 1, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "passes");
        TImportLine line = c.line;
        const auto refusal = PostingCheck(line, c.warehouse, c.type);
        // Stops the case on a mismatch, so that below a refusal always comes with a text to
        // compare it with.
        ASSERT_EQ(refusal.has_value(), c.text != nullptr);
        if (refusal) {
            EXPECT_EQ(refusal->text, QString::fromUtf8(c.text));
            EXPECT_EQ(refusal->column, c.column);
        }
    }
    // A passing check also rewrites the expiry in the line: the time is cut off and the month
    // padded, so "2027-6-30 10:00:00" becomes "2027-06-30".
    TImportLine line{"0101", "青岛啤酒", 10, "2027-6-30 10:00:00", 10000};
    ASSERT_FALSE(PostingCheck(line, batches, 1).has_value());
    EXPECT_EQ(line.expiry, "2027-06-30");
}

} // namespace
} // namespace stock::receivebook
