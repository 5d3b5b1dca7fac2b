/*
 * Runs a table of report entries against one main window, logged on with every right off. Each row
 * pairs the way to choose an entry with the window type it must open: the handler for that type is
 * queued first, then the entry is chosen, and the handler closes the window so the choice can
 * return.
 */
#include "MainWindowFixture.h"
#include "TfrmAccountReport.h"
#include "TfrmMemCardReport.h"
#include "TfrmQueryAccountUnit.h"
#include "TfrmQueryBusinessSum.h"
#include "TfrmQueryMemConsume.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QTest>
#include <QToolButton>

namespace tillora {

using MainWindowReports = MainWindowFixture;

// Every report entry (and the tool button "汇总报表") opens its window modally,
// for a cashier without rights too; closing it returns to the main window.
TEST_F(MainWindowReports, EachReportEntryOpensItsWindowForACashierWithoutRights)
{
    setRights("000001", false);
    TfrmMain &w = start();
    ASSERT_FALSE(dm->Rights().CanBusinessSum);
    ASSERT_FALSE(dm->Rights().CanOrderDish);
    struct Case {
        const char *name;
        std::function<void()> choose;
        std::function<void()> expectWindow;
    };
    // Turns a typed null pointer into a handler for that window type. Only the pointer's type is
    // used; it is never dereferenced.
    auto expect = [](auto *typeTag) {
        using T = std::remove_pointer_t<decltype(typeTag)>;
        return [] { ui::testing::onNextModal<T>([](T *form) { form->close(); }); };
    };
    const Case cases[] = {
        {"N28 帐单查询", [&] { w.N28->trigger(); }, expect((TfrmQueryAccountUnit *)nullptr)},
        {"N12 当日汇总报表", [&] { w.N12->trigger(); }, expect((TfrmAccountReport *)nullptr)},
        {"ToolButton1 汇总报表", [&] { QTest::mouseClick(w.ToolButton1, Qt::LeftButton); },
         expect((TfrmAccountReport *)nullptr)},
        {"N29 历史汇总报表", [&] { w.N29->trigger(); }, expect((TfrmQueryBusinessSum *)nullptr)},
        {"N9 充值消费报表", [&] { w.N9->trigger(); }, expect((TfrmMemCardReport *)nullptr)},
        {"N30 会员卡消费查询", [&] { w.N30->trigger(); }, expect((TfrmQueryMemConsume *)nullptr)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.expectWindow();
        c.choose();
        // No report may stay open, or the next row would start under another modal window.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(boxes.count(), 0);
}

} // namespace tillora
