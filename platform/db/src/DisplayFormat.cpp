/*
 * Turns a value into display text through a numeric mask, or plainly without one.
 */
#include "DisplayFormat.h"
#include "money/NumberMask.h"

namespace db {

QString formatForDisplay(const QVariant &value, const QString &format)
{
    if (format.isEmpty() || value.isNull())
        return value.toString();
    return money::formatWithMask(value, format).value_or(value.toString());
}

} // namespace db
