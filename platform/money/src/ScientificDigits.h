#pragma once
#include <QString>
#include <cmath>
#include <cstdio>

namespace money::internal {

// |value| of a finite double at its 15 significant digits: the digits and the
// count of them before the decimal point (negative for 0.00x).
struct ScientificDigits {
    QString digits;
    int integerDigits = 0;
};

inline ScientificDigits scientificDigits(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value)); // d.dddddddddddddde±XX
    const QString sci = QString::fromLatin1(buffer);
    return {sci.left(1) + sci.mid(2, 14), sci.mid(sci.indexOf(u'e') + 1).toInt() + 1};
}

} // namespace money::internal
