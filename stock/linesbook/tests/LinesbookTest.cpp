#include "stock/linesbook/LinesbookLoader.h"
#include "stock/StockExports.h"
#include "stock/testing/ExportedLoaderCall.h"
#include <gtest/gtest.h>

namespace stock::linesbook {
namespace {

// Until the program's window is built, its loaders say which window is missing.
TEST(Linesbook, LoadersNameTheMissingWindowWithTheProgramsPrefix)
{
    const QString missing = "加载商品收支明细查询窗口出错: The stock movement detail window (TfrmLinesbook)";
    QString modal;
    ShowModalWindow(modal, "00001", 0);
    EXPECT_TRUE(modal.startsWith(missing)) << modal.toStdString();
    const QString exported = testing::callExportedLoader([](const char **error) { LoadLinesbook(error, "00001", 0); });
    EXPECT_TRUE(exported.startsWith(missing)) << exported.toStdString();
    EXPECT_EQ(kTitle, "商品收支明细查询");
}

} // namespace
} // namespace stock::linesbook
