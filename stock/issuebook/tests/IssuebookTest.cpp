/*
 * Puts warehouse kind, type and mode combinations that cannot be issued through both the modal
 * loader and the exported loader, and expects the same refusal text from each.
 */
#include "stock/issuebook/IssuebookLoader.h"
#include "stock/ShareUnit.h"
#include "stock/StockExports.h"
#include "stock/testing/ExportedLoaderCall.h"
#include <gtest/gtest.h>

namespace stock::issuebook {
namespace {

// Refusals come back without the loader's prefix, before any window exists.
TEST(Issuebook, LoadersRefuseTypesTheWarehouseCannotIssue)
{
    struct Case {
        int kind, type, mode;
        const char *refusal;
    };
    const Case cases[] = {
        {0, 6, 0, "参数错误：出库类别无效！"},
        {0, -1, 0, "参数错误：出库类别无效！"},
        {0, 3, 0, "当前库位无销售出库功能!"},
        {1, 0, 0, "当前库位无领用出库功能！"},
        {1, 3, 1, "当前库位无销售库开单功能！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        // The warehouse is global state, so it is set before either loader runs. Only the kind
        // differs here; type and mode travel as arguments.
        StoreRoom = TStoreRoom{"00001", "吧台", "1", "系统管理员", c.kind, 0, 1};
        QString modal;
        ShowModalWindow(modal, c.type, c.mode);
        EXPECT_EQ(modal, QString::fromUtf8(c.refusal));
        const QString exported =
            testing::callExportedLoader([&](const char **error) { LoadBillExport(error, c.type, c.mode); });
        EXPECT_EQ(exported, QString::fromUtf8(c.refusal));
    }
    // Puts back a default warehouse so that the last case does not leak into later tests.
    StoreRoom = TStoreRoom();
    EXPECT_EQ(kTitle, "商品出库单");
}

} // namespace
} // namespace stock::issuebook
