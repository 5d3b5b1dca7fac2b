#pragma once
#include <QWidget>

namespace stock {

// Marks a field for codes (bill and goods codes, the look-up's initials):
// latin letters and digits typed straight in, no input method.
inline void KeepLatinInput(QWidget *field)
{
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
}

// Whether the field was marked by KeepLatinInput.
inline bool TakesLatinInputOnly(const QWidget *field)
{
    return field->inputMethodHints().testFlag(Qt::ImhLatinOnly);
}

} // namespace stock
