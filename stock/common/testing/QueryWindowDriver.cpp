/*
 * Drives query windows with synthetic clicks and keys and checks the outcome with gtest. Keys go
 * where the focus is, so the helpers click through clickInto first. A modal dialog blocks the call
 * that opens it, which is why work inside one is handed over as a callback beforehand.
 */
#include "stock/testing/QueryWindowDriver.h"
#include "stock/GridFind.h"
#include "stock/QueryGrid.h"
#include "ui/testing/ModalDriver.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace stock::testing {

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The char overload of keyClick derives a key code from an ASCII character. 青 has no such
        // code, so it travels only as the event's text.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void clickInto(QWidget *widget)
{
    if (auto *grid = qobject_cast<QTableView *>(widget)) {
        // Without a current index row() is -1, which qMax turns into row 0.
        const int row = qMax(grid->currentIndex().row(), 0);
        const QModelIndex index = grid->model()->index(row, 0);
        grid->scrollTo(index);
        const QRect cell = grid->visualRect(index);
        // visualRect is in viewport coordinates and the viewport receives an item view's mouse
        // events, so the click goes there and not to the grid.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, widget->height() / 2));
}

void expectEscapeClosesNothing(QWidget *window, const QList<QWidget *> &targets)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (QWidget *target : targets) {
        SCOPED_TRACE(target->metaObject()->className());
        clickInto(target);
        // A drop-down list opened by the click: Esc closes the list only.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            EXPECT_FALSE(popup->isVisible());
            // The offscreen platform leaves the closed list active; a desktop gives the window back.
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        }
        // The click may focus a child of the target, such as the line edit inside an editable
        // combo box, so Esc is sent to the actual focus widget.
        ASSERT_TRUE(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), window);
    }
}

void withFindDialog(TQueryGrid *grid, const std::function<void(TfrmGridFind *)> &action)
{
    bool opened = false;
    // Registered before Ctrl+F is sent, because that key press returns only once the dialog has
    // closed. If no dialog comes, opened stays false and the check below reports it.
    ui::testing::onNextModal<TfrmGridFind>([&](TfrmGridFind *find) {
        opened = true;
        action(find);
        QTest::keyClick(find->edtFind, Qt::Key_Escape);
    });
    clickInto(grid->view());
    QTest::keyClick(grid->view(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(opened) << "Ctrl+F opened no find dialog";
    // The offscreen platform activates no window when a dialog closes; a desktop gives the window back.
    grid->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(grid->window()));
}

void findNext(TfrmGridFind *find, const QString &text)
{
    // With everything selected, the first typed character replaces the previous search text.
    find->edtFind->selectAll();
    typeText(find->edtFind, text);
    QTest::mouseClick(find->btnFindNext, Qt::LeftButton);
}

} // namespace stock::testing
