#include "DisplayFormat.h"
#include <QLocale>
#include <cmath>

namespace db {

QString formatForDisplay(const QVariant &value, const QString &format)
{
    if (format.isEmpty())
        return value.toString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return value.toString();

    const qsizetype point = format.indexOf(u'.');
    int decimals = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < format.size() && (format.at(i) == u'0' || format.at(i) == u'#'); ++i)
            ++decimals;
    }
    const bool grouped = format.left(point < 0 ? format.size() : point).contains(u',');
    QLocale c = QLocale::c();
    if (!grouped)
        c.setNumberOptions(QLocale::OmitGroupSeparator);
    else
        c.setNumberOptions({});
    return c.toString(number, 'f', decimals);
}

} // namespace db
