/*
 * Calls both loader entries with count types outside 0 to 2 and expects the same error text from
 * each, the modal one through its string argument.
 */
#include "stock/tallybook/TallybookLoader.h"
#include "stock/StockExports.h"
#include "stock/testing/ExportedLoaderCall.h"
#include <gtest/gtest.h>

namespace stock::tallybook {
namespace {

TEST(Tallybook, LoadersRefuseCountTypesOutsideZeroToTwo)
{
    for (int type : {-1, 3, 100}) {
        SCOPED_TRACE(type);
        // The preset text shows that the loader really overwrites the argument.
        QString modal = "before";
        ShowModalWindow(modal, type, 0);
        EXPECT_EQ(modal, "参数错误：盘点类别无效！");
        const QString exported =
            testing::callExportedLoader([type](const char **error) { LoadBillTallybook(error, type, 0); });
        EXPECT_EQ(exported, "参数错误：盘点类别无效！");
    }
    EXPECT_EQ(kTitle, "商品盘点单");
}

} // namespace
} // namespace stock::tallybook
