#pragma once
#include <QString>

namespace tillora {

// LIKE patterns (with ESCAPE '\') in which '%', '_' and '\' typed by the
// operator are matched as themselves.
QString startsWithPattern(const QString &text); // what begins with text
QString containsPattern(const QString &text);   // what contains text
QString endsWithPattern(const QString &text);   // what ends with text

} // namespace tillora
