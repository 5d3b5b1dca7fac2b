#pragma once
#include <QString>

namespace tillora {

// Text typed by an operator made safe for a LIKE pattern with escape '\':
// '%', '_' and '\' match themselves.
inline QString likeEscaped(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return escaped;
}

} // namespace tillora
