#pragma once
#include <QString>
#include <QVariant>

namespace print {

// Text of a value as a report prints it.
//
// Numbers with a numeric mask: '0' is a digit always shown, '#' a digit shown
// when significant, ',' in the integer part groups thousands, '.' starts the
// decimals; text before and after the digits is copied ("0.00", "#,##0.00",
// "0.00%"). Values are rounded half away from zero to the mask's decimals.
// Dates and times with a mask use Qt's date format ("yyyy-MM-dd hh:mm:ss").
// Without a mask: NULL prints nothing, dates as yyyy-MM-dd, date-times as
// yyyy-MM-dd hh:mm:ss, everything else as the database gives it.
// A mask that does not fit the value (a text that is no number) prints the value as is.
QString formatValue(const QVariant &value, const QString &mask = {});

} // namespace print
