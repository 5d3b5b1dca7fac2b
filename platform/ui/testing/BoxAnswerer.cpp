/*
 * Plays the keyboard in widget tests. A timer polls for a visible message box and answers it from
 * within that box's event loop, while the two free functions send keys to the focused widget and
 * then let pending events run. A missing focus or a box that stays open counts as a test failure.
 */
#include "ui/testing/BoxAnswerer.h"
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace ui::testing {

BoxAnswerer::BoxAnswerer(int key) : m_key(key), m_timer(new QTimer(this))
{
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    m_timer->start();
}

BoxAnswerer::~BoxAnswerer() = default;

void BoxAnswerer::poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    // Read before the key is sent, since closing may destroy the box.
    m_texts << box->text();
    // The key goes where the box's own focus is (its default button).
    QWidget *target = box->focusWidget() ? box->focusWidget() : box;
    QTest::keyClick(target, Qt::Key(m_key));
    // The pointers are compared first so that a box already gone is not dereferenced.
    if (QApplication::activeModalWidget() == box && box->isVisible()) {
        ADD_FAILURE() << "a message box did not close on its key: " << box->text().toStdString();
        box->done(0);
    }
}

void typeAtFocus(const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus) {
            ADD_FAILURE() << "no widget has the focus for \"" << QString(c).toStdString() << "\"";
            return;
        }
        const ushort u = c.unicode();
        const bool ascii = u >= 0x20 && u < 0x7f;
        // Letters use the upper-case key code, 'a' giving 0x41, while the event's text keeps the
        // case; a Chinese character gets key 0.
        const int key = ascii ? QChar(u).toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &press);
        // The press may have moved the focus or closed the widget, which then gets no release.
        if (QApplication::focusWidget() == focus)
            QApplication::sendEvent(focus, &release);
        QCoreApplication::processEvents();
    }
}

void pressAtFocus(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus) {
        ADD_FAILURE() << "no widget has the focus for key " << key;
        return;
    }
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

} // namespace ui::testing
