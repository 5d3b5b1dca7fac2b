#pragma once
#include "ui/testing/ModalDriver.h"
#include <QList>
#include <QPointer>
#include <QString>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

class QWidget;

namespace stock {
class TQueryGrid;
class TfrmGridFind;
}

namespace stock::testing {

// Types text into a widget key by key; a character beyond ASCII comes as a key
// with that text, as an input method hands it over.
void typeText(QWidget *widget, const QString &text);

// Gives a widget the focus as a user does: a click on it; on a grid, a click
// on the cell of its current row (or the first row) in the first column.
void clickInto(QWidget *widget);

// In a query window shown modally: clicks into each of targets (Esc closes a
// drop-down list the click opens) and presses Esc there; after each the window
// is still open and the active modal window.
void expectEscapeClosesNothing(QWidget *window, const QList<QWidget *> &targets);

// Clicks into the grid, presses Ctrl+F and runs action on the find dialog that
// opens (from inside its own event loop); Esc closes the dialog afterwards.
// Fails the test when no find dialog opens.
void withFindDialog(TQueryGrid *grid, const std::function<void(TfrmGridFind *)> &action);

// In the find dialog: types text in place of the one shown and clicks "查找下一个".
void findNext(TfrmGridFind *find, const QString &text);

// Runs showModally (a loader that shows a query window of class Window
// modally) and, from inside the window's event loop, action on the window,
// then a click on its "退出" button, which ends the loader.
template <class Window>
void whileShownModally(const std::function<void()> &showModally, const std::function<void(Window *)> &action)
{
    QPointer<Window> shown;
    ui::testing::onNextModal<Window>([&](Window *window) {
        shown = window;
        action(window);
        EXPECT_TRUE(window->isVisible());
        QTest::mouseClick(window->btnExit, Qt::LeftButton);
    });
    showModally();
    EXPECT_TRUE(shown.isNull()) << "the window was not shown, or lives on after 退出";
}

} // namespace stock::testing
