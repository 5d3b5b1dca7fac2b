#include "stock/issuebook/IssuebookLoader.h"
#include "stock/StockExports.h"
#include "stock/testing/ExportedLoaderCall.h"
#include <gtest/gtest.h>

namespace stock::issuebook {
namespace {

// Until the program's window is built, its loaders say which window is missing.
TEST(Issuebook, LoadersNameTheMissingWindowWithTheProgramsPrefix)
{
    const QString missing = "加载商品出库窗口出错: The stock-out bill window (TfrmBillExport)";
    QString modal;
    ShowModalWindow(modal, 5, 0);
    EXPECT_TRUE(modal.startsWith(missing)) << modal.toStdString();
    const QString exported = testing::callExportedLoader([](const char **error) { LoadBillExport(error, 5, 0); });
    EXPECT_TRUE(exported.startsWith(missing)) << exported.toStdString();
    EXPECT_EQ(kTitle, "商品出库单");
}

} // namespace
} // namespace stock::issuebook
