#pragma once
#include "stock/BillKind.h"
#include <QString>
#include <QVariant>

namespace stock {

// A value typed into a cell of a bill's detail grid, checked against its column.
struct TCellValue {
    QVariant value; // NULL for an empty cell; stock decimals as qint64 ten-thousandths
    QString error;  // why the text was refused; empty when value holds it
};

// Reads text for column: a decimal has at most column.places decimals and at
// most 14 whole digits (precision 18, 4 decimals), no sign unless negatives are
// allowed; an integer the same without decimals; a text at most maxLength
// characters. Blanks around the text are dropped; an empty text is NULL.
TCellValue ReadCellValue(const TBillLineColumn &column, const QString &text);

// The text a cell shows for a stored value (decimals in their shortest form,
// or with the column's shownPlaces).
QString CellText(const TBillLineColumn &column, const QVariant &value);

} // namespace stock
