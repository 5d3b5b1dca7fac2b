#include "stock/totalsbook/TotalsbookLoader.h"
#include "stock/StockExports.h"
#include "stock/testing/ExportedLoaderCall.h"
#include <gtest/gtest.h>

namespace stock::totalsbook {
namespace {

// Until the program's window is built, its loaders say which window is missing.
TEST(Totalsbook, LoadersNameTheMissingWindowWithTheProgramsPrefix)
{
    const QString missing = "加载商品收支汇总查询窗口出错: The stock movement summary window (TfrmTotalsbook)";
    QString modal;
    ShowModalWindow(modal, "00001", 0);
    EXPECT_TRUE(modal.startsWith(missing)) << modal.toStdString();
    const QString exported = testing::callExportedLoader([](const char **error) { LoadTotalsbook(error, "00001", 0); });
    EXPECT_TRUE(exported.startsWith(missing)) << exported.toStdString();
    EXPECT_EQ(kTitle, "商品收支汇总查询");
}

} // namespace
} // namespace stock::totalsbook
