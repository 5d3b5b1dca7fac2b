/*
 * Checks and rewrites text message content and builds the quoted, comma-separated list of card
 * classes.
 */
#include "MemberSmsText.h"

namespace tillora {

bool SmsColonsAllowed(const QString &text)
{
    // Only the first colon counts: "a:b:c" passes, "ab:c" does not.
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    return first < 0 || first <= 1;
}

QString SmsQuotesReplaced(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            c = QLatin1Char('"');
    }
    // Quotes must come in pairs: it's becomes it"s and then it"s".
    if (result.count(QLatin1Char('"')) % 2 != 0)
        result += QLatin1Char('"');
    return result;
}

QString SmsCardTypeList(const QStringList &classCodes)
{
    QStringList quoted;
    for (const QString &code : classCodes)
        quoted << QLatin1Char('\'') + code + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

} // namespace tillora
