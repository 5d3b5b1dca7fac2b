#include "stock/receivebook/ReceivebookLoader.h"
#include <gtest/gtest.h>

namespace stock::receivebook {
namespace {

// Until the program's window is built, its loader says which window is missing.
TEST(Receivebook, ModalLoaderNamesTheMissingWindowWithTheProgramsPrefix)
{
    QString modal;
    ShowModalWindow(modal, 0, 0);
    EXPECT_TRUE(modal.startsWith("加载商品入库窗口出错: The stock-in bill window (TfrmBillImport)")) << modal.toStdString();
    EXPECT_EQ(kTitle, "商品入库单");
}

} // namespace
} // namespace stock::receivebook
