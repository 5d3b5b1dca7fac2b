#pragma once
#include <QString>
#include <QStringList>

namespace tillora {

// The rules of a promotional message text and its class list.

// The colon rule: the text has no ':' or its first ':' is its first or second character.
bool SmsColonsAllowed(const QString &text);

// The quote rule: every ', {, } and " becomes "; an odd number of " then gets one more " at the end.
QString SmsQuotesReplaced(const QString &text);

// The class codes in single quotes, joined by commas: {"01", "03"} -> '01','03'.
QString SmsCardTypeList(const QStringList &classCodes);

} // namespace tillora
