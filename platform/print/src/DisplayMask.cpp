/*
 * Turns a field or variable value into the text that prints. Nulls become empty text, an empty
 * mask selects a fixed layout per type, and otherwise the value's type decides whether the mask is
 * read as a Qt date format or as a number mask.
 */
#include "print/DisplayMask.h"
#include "money/NumberMask.h"
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace print {
namespace {

QString plainText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.toString();
    }
}

} // namespace

QString formatValue(const QVariant &value, const QString &mask)
{
    // Checked first, so that a null number prints blank and not as zero.
    if (!value.isValid() || value.isNull())
        return QString();
    if (mask.isEmpty())
        return plainText(value);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(mask);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(mask);
    case QMetaType::QTime:
        return value.toTime().toString(mask);
    default:
        break;
    }
    // A value the number mask cannot format falls back to its plain text.
    return money::formatWithMask(value, mask).value_or(plainText(value));
}

} // namespace print
