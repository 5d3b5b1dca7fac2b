/*
 * Calls two exports that do no visible work and checks that neither brings up a message box.
 */
#include "stock/StockExports.h"
#include "ui/testing/RecordingDialogs.h"
#include <gtest/gtest.h>

namespace stock {
namespace {

TEST(StockExports, ExportsWithoutEffectShowNoBox)
{
    ui::testing::RecordingDialogs boxes;
    UserParameter(1, "a", "b", "c");
    LoadBillImport(1, 2, 3);
    EXPECT_EQ(boxes.count(), 0);
}

} // namespace
} // namespace stock
