/*
 * Checks when ui::selectAllOnFocus selects the text of a line edit or an editable combo box, and
 * when it must leave the caret alone. Window puts the watched box behind another field in an
 * active window, giveFocus moves the focus there in one of the ways listed in kWays, and the tests
 * then type or click and compare the text. Each test calls selectAllOnFocus before Window shows
 * the box.
 */
#include "ui/SelectAllOnFocus.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window with a box before the watched one, shown and active.
struct Window {
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    QWidget *box = nullptr;

    explicit Window(QWidget *watched)
        : box(watched)
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(before);
        // The window becomes the parent, so a box made with new is deleted together with the
        // Window.
        watched->setParent(&window);
        layout->addWidget(watched);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus starts in the other field, so that reaching the watched box is a real focus
        // change and Tab has a place to start from.
        before->setFocus();
    }
};

enum class Way { Tab, Click, Program };

void giveFocus(Window &w, QWidget *target, Way way)
{
    switch (way) {
    case Way::Tab: QTest::keyClick(w.before, Qt::Key_Tab); break;
    case Way::Click: QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, target->height() / 2)); break;
    // For a combo box, target is its inner line edit, but a program focuses the combo box itself,
    // hence w.box.
    case Way::Program: w.box->setFocus(); break;
    }
}

const struct {
    Way way;
    const char *name;
} kWays[] = {{Way::Tab, "Tab"}, {Way::Click, "click"}, {Way::Program, "program"}};

} // namespace

TEST(SelectAllOnFocus, TypingAfterTabClickOrProgramFocusReplacesTheText)
{
    for (const auto &way : kWays) {
        SCOPED_TRACE(way.name);
        auto *box = new QLineEdit(".00");
        ui::selectAllOnFocus(box);
        Window w(box);
        giveFocus(w, box, way.way);
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText(), ".00");
        // The keys replace the selection; without one they would be inserted into ".00".
        QTest::keyClicks(box, "34.2");
        EXPECT_EQ(box->text(), "34.2");
        // A second click in the box that has the focus places the caret as usual.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
        EXPECT_FALSE(box->hasSelectedText());
    }
}

// A dialog opens with the focus in its box; the cashier clicks into it anyway.
TEST(SelectAllOnFocus, TheFirstClickIntoABoxThatAlreadyHasTheFocusSelectsItUntilSomethingIsTyped)
{
    auto *box = new QLineEdit("1");
    ui::selectAllOnFocus(box);
    Window w(box);
    box->setFocus();
    box->end(false); // the caret at the end, nothing selected
    // The box already has the focus, so this click brings no focus change and the selection has to
    // come from the click itself.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    EXPECT_EQ(box->selectedText(), "1");
    QTest::keyClicks(box, "100");
    EXPECT_EQ(box->text(), "100");
    box->end(false);
    // Leaves "10" with nothing selected, so a selection found afterwards could only come from the
    // next click.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    EXPECT_FALSE(box->hasSelectedText()) << "once typed in, a click places the caret";
}

TEST(SelectAllOnFocus, AnEditableComboBoxSelectsItsEntryText)
{
    for (const auto &way : kWays) {
        SCOPED_TRACE(way.name);
        auto *box = new QComboBox;
        box->setEditable(true);
        box->setEditText("1");
        ui::selectAllOnFocus(box);
        Window w(box);
        giveFocus(w, box->lineEdit(), way.way);
        EXPECT_EQ(box->lineEdit()->selectedText(), "1");
        QTest::keyClicks(box->lineEdit(), "100");
        EXPECT_EQ(box->currentText(), "100");
    }
}

TEST(SelectAllOnFocus, ComingBackToTheWindowKeepsWhatWasTyped)
{
    auto *box = new QLineEdit("12");
    ui::selectAllOnFocus(box);
    Window w(box);
    box->setFocus();
    box->end(false);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(&w.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    ASSERT_TRUE(box->hasFocus());
    // With the caret behind "12" the key gives "123"; had the return selected the text again, the
    // result would be "3".
    QTest::keyClicks(box, "3");
    EXPECT_EQ(box->text(), "123");
}
