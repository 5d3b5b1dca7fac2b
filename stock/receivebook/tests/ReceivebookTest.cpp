/*
 * Calls the loader's entry point with combinations of warehouse kind, type and mode that it must
 * turn down, and compares the error text it hands back.
 */
#include "stock/receivebook/ReceivebookLoader.h"
#include "stock/ShareUnit.h"
#include <gtest/gtest.h>

namespace stock::receivebook {
namespace {

// The loader refuses what a warehouse kind may not do before any window exists.
TEST(Receivebook, LoaderRefusesTypesTheWarehouseMayNotUse)
{
    struct Case {
        int kind, type, mode;
        const char *text;
    };
    const Case cases[] = {
        {0, 5, 0, "参数错误：入库类别无效！"},
        {1, -1, 0, "参数错误：入库类别无效！"},
        {0, 2, 0, "当前库位无领用入库功能!"},
        {1, 1, 0, "当前库位无采购入库功能！"},
        {1, 4, 1, "当前库位无退货入库开单、审核功能！"},
        {1, 4, 2, "当前库位无退货入库开单、审核功能！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        StoreRoom.KuFangLB = c.kind;
        QString error;
        ShowModalWindow(error, c.type, c.mode);
        EXPECT_EQ(error, QString::fromUtf8(c.text));
    }
    // StoreRoom is shared by the whole test program, so the kind set in the loop is cleared for
    // the tests that follow.
    StoreRoom = TStoreRoom();
    EXPECT_EQ(kTitle, "商品入库单");
}

} // namespace
} // namespace stock::receivebook
