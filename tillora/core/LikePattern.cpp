/*
 * Builds LIKE patterns in which the given text matches literally and only the added % signs are
 * wildcards.
 */
#include "LikePattern.h"

namespace tillora {

namespace {

QString escaped(const QString &text)
{
    QString result = text;
    // Backslashes go first; otherwise those added for % and _ would be doubled too.
    result.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    result.replace(QLatin1Char('%'), QLatin1String("\\%"));
    result.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return result;
}

} // namespace

QString startsWithPattern(const QString &text)
{
    return escaped(text) + QLatin1Char('%');
}

QString containsPattern(const QString &text)
{
    return QLatin1Char('%') + escaped(text) + QLatin1Char('%');
}

QString endsWithPattern(const QString &text)
{
    return QLatin1Char('%') + escaped(text);
}

} // namespace tillora
