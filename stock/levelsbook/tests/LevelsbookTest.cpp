#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/ExportUnit.h"
#include "stock/StockExports.h"
#include "stock/testing/ExportedLoaderCall.h"
#include <QWidget>
#include <gtest/gtest.h>

namespace stock::levelsbook {
namespace {

// Until the program's window is built, its loaders say which window is missing.
TEST(Levelsbook, LoadersNameTheMissingWindowWithTheProgramsPrefix)
{
    const QString missing = "加载商品库存查询窗口出错: The stock level window (TfrmLevelsbook)";
    QString modal;
    ShowModalWindow(modal, "-1");
    EXPECT_TRUE(modal.startsWith(missing)) << modal.toStdString();
    const QString exported = testing::callExportedLoader([](const char **error) { LoadLevelsbook(error, "-1"); });
    EXPECT_TRUE(exported.startsWith(missing)) << exported.toStdString();
    EXPECT_EQ(kTitle, "商品库存查询");
}

// A host window that shows a stock window.
class TestHost : public THostForm {
public:
    QWidget *form() const override { return const_cast<QWidget *>(&window); }
    QWidget window;
};

TEST(Levelsbook, ExportedLoaderClosesTheStockWindowTheHostShows)
{
    TestHost host;
    auto *shown = new QWidget;
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    host.ChildForm = shown;
    HostForm = &host;
    const char *error = nullptr;
    LoadLevelsbook(&error, "00001");
    EXPECT_TRUE(host.ChildForm.isNull());
    // The host itself is never closed as its own child.
    host.window.show();
    host.ChildForm = &host.window;
    LoadLevelsbook(&error, "00001");
    EXPECT_TRUE(host.window.isVisible());
    HostForm = nullptr;
}

} // namespace
} // namespace stock::levelsbook
