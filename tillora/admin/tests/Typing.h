#pragma once
#include <QString>

class QLineEdit;
class QWidget;

namespace tillora::testing {

// Types text into a box key by key; characters beyond ASCII arrive as keys
// without a key code, as from an input method.
void typeText(QWidget *box, const QString &text);
// Selects the box's text and types text over it (an empty text deletes it).
void retype(QLineEdit *box, const QString &text);

} // namespace tillora::testing
