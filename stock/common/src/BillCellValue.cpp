/*
 * Turns typed cell text into the value a bill line stores, and stored values back into cell text.
 * Decimals are held as whole numbers of ten-thousandths, integers as they are. ReadCellValue works
 * on the digits as text until they have passed the checks, so an overlong number is refused before
 * it is converted.
 */
#include "stock/BillCellValue.h"
#include "patronvault/StockDecimal.h"
#include <QRegularExpression>

namespace stock {

namespace {

// 14 whole digits and 4 decimals make at most 18 digits, which fit a qint64.
constexpr int kWholeDigits = 14; // precision 18 with 4 decimals

TCellValue refused(const QString &error)
{
    return {QVariant(), error};
}

} // namespace

// Blank input is a null value without an error. A column's invalidText replaces the messages for
// form, decimals and range; negativeText covers the sign.
TCellValue ReadCellValue(const TBillLineColumn &column, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {QVariant(), QString()};
    if (column.kind == TBillLineColumn::Text) {
        if (column.maxLength > 0 && trimmed.size() > column.maxLength)
            return refused(QStringLiteral("%1最多只能输入%2个字符！").arg(column.title).arg(column.maxLength));
        return {trimmed, QString()};
    }
    static const QRegularExpression number(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(trimmed);
    const bool ownInvalid = !column.invalidText.isEmpty();
    // The pattern lets both digit groups be empty, so "." or "-" alone is refused here, while "5."
    // and ".5" pass.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return refused(ownInvalid ? column.invalidText : QStringLiteral("%1【%2】不是有效的数值！").arg(column.title, trimmed));
    const bool negative = m.captured(1) == QLatin1String("-");
    QString whole = m.captured(2);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Trailing zeros do not count as decimals: "12.500" becomes "12.5" and fits a column with one
    // place.
    QString fraction = m.captured(3);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    const int places = column.kind == TBillLineColumn::Integer ? 0 : qBound(0, column.places, 4);
    if (fraction.size() > places) {
        if (ownInvalid)
            return refused(column.invalidText);
        if (places == 0)
            return refused(QStringLiteral("%1必须是整数！").arg(column.title));
        return refused(QStringLiteral("%1最多只能有%2位小数！").arg(column.title).arg(places));
    }
    if (whole.size() > kWholeDigits)
        return refused(ownInvalid ? column.invalidText : QStringLiteral("%1超出允许的范围！").arg(column.title));
    const qint64 stored = patronvault::decimalFromText((whole.isEmpty() ? QStringLiteral("0") : whole)
                                                       + (fraction.isEmpty() ? QString() : u'.' + fraction));
    // "-0" passes, as its stored value is 0.
    if (negative && stored != 0 && !column.allowNegative)
        return refused(column.negativeText.isEmpty() ? QStringLiteral("%1不能为负数！").arg(column.title)
                                                     : column.negativeText);
    // For an integer column "007" is stored as 70000 and returned as 7; for a decimal column
    // "12.5" stays 125000.
    const qint64 value = negative ? -stored : stored;
    if (column.kind == TBillLineColumn::Integer)
        return {QVariant::fromValue<qint64>(value / 10000), QString()};
    return {QVariant::fromValue<qint64>(value), QString()};
}

QString CellText(const TBillLineColumn &column, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (column.kind == TBillLineColumn::Decimal) {
        if (const auto stored = patronvault::decimalFromColumn(value))
            return column.shownPlaces < 0 ? patronvault::decimalToText(*stored)
                                          : patronvault::decimalToText(*stored, column.shownPlaces);
        return QString();
    }
    return value.toString();
}

} // namespace stock
