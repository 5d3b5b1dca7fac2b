#include "stock/tallybook/TallybookLoader.h"
#include "stock/StockExports.h"
#include "stock/testing/ExportedLoaderCall.h"
#include <gtest/gtest.h>

namespace stock::tallybook {
namespace {

// Until the program's window is built, its loaders say which window is missing.
TEST(Tallybook, LoadersNameTheMissingWindowWithTheProgramsPrefix)
{
    const QString missing = "加载商品盘点窗口出错: The stock-take bill window (TfrmBillTallybook)";
    QString modal;
    ShowModalWindow(modal, 0, 0);
    EXPECT_TRUE(modal.startsWith(missing)) << modal.toStdString();
    const QString exported = testing::callExportedLoader([](const char **error) { LoadBillTallybook(error, 0, 0); });
    EXPECT_TRUE(exported.startsWith(missing)) << exported.toStdString();
    EXPECT_EQ(kTitle, "商品盘点单");
}

} // namespace
} // namespace stock::tallybook
