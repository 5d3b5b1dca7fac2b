/*
 * Simulates typing with key events, so a widget's own input handling runs as it would for a
 * person.
 */
#include "Typing.h"
#include <QLineEdit>
#include <QTest>

namespace tillora::testing {

void typeText(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && c.unicode() >= 0x20) {
            QTest::keyClick(box, char(c.unicode()));
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    // typeText sends nothing for an empty text, so the selection is removed with Delete.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        typeText(box, text);
}

} // namespace tillora::testing
