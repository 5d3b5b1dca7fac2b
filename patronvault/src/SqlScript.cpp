/*
 * Cuts an SQL script into single statements at its semicolons, in one pass from left to right.
 * Quoted text, dollar-quoted bodies and comments are each taken as a whole, so a semicolon inside
 * them splits nothing. Comments shrink to a blank, and the semicolons within a trigger body stay
 * in the statement.
 */
#include "patronvault/SqlScript.h"
#include <QRegularExpression>

namespace patronvault {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool startsTrigger(const QString &statement)
{
    static const QRegularExpression trigger(
        QStringLiteral("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return trigger.match(statement).hasMatch();
}

// True when the statement text ends with the keyword END (a trigger body closes).
bool endsWithEnd(const QString &statement)
{
    // The character before END must not belong to a word: a statement ending in "weekend" does not
    // count.
    const QString text = statement.trimmed();
    if (text.size() < 3 || text.right(3).compare(QLatin1String("END"), Qt::CaseInsensitive) != 0)
        return false;
    return text.size() == 3 || !isWordChar(text.at(text.size() - 4));
}

// The length of a dollar-quote tag ("$$", "$body$") starting at i, or 0.
qsizetype dollarTagLength(const QString &script, qsizetype i)
{
    // A dollar sign right after a word character or another dollar sign belongs to what precedes
    // it and opens no quote.
    if (script.at(i) != u'$' || (i > 0 && (isWordChar(script.at(i - 1)) || script.at(i - 1) == u'$')))
        return 0;
    qsizetype j = i + 1;
    if (j < script.size() && script.at(j).isDigit())
        return 0; // a positional parameter ($1)
    while (j < script.size() && isWordChar(script.at(j)))
        ++j;
    // For "$body$" at i = 0 the scan stops at the second dollar sign, j = 5, and gives 6. Without
    // that closing sign the text is no tag.
    return j < script.size() && script.at(j) == u'$' ? j - i + 1 : 0;
}

} // namespace

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    // The current statement, comments left out (a comment inside becomes a blank).
    QString current;
    // Empty statements are dropped, so doubled semicolons or a comment standing alone yield
    // nothing.
    auto finish = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements << statement;
        current.clear();
    };

    const qsizetype n = script.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        if (c == u'\'' || c == u'"') {
            // Quoted text; a doubled quote stands for itself.
            qsizetype j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote runs to the end of the script.
            const qsizetype end = j < n ? j + 1 : n;
            current += script.mid(i, end - i);
            i = end;
        } else if (const qsizetype tag = dollarTagLength(script, i); tag > 0) {
            // Dollar-quoted text (a function body) runs to the same tag.
            const qsizetype close = script.indexOf(script.mid(i, tag), i + tag);
            const qsizetype end = close < 0 ? n : close + tag;
            current += script.mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < n && script.at(i + 1) == u'-') {
            const qsizetype nl = script.indexOf(u'\n', i);
            // The newline itself is left for the next round, which copies it as ordinary text.
            i = nl < 0 ? n : nl;
            current += u' ';
        } else if (c == u'/' && i + 1 < n && script.at(i + 1) == u'*') {
            const qsizetype close = script.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            current += u' ';
        } else if (c == u';') {
            ++i;
            // In "CREATE TRIGGER ... BEGIN DELETE FROM a; END;" the first semicolon is kept,
            // because the text so far does not end in END; the second closes the statement.
            if (startsTrigger(current) && !endsWithEnd(current))
                current += c;
            else
                finish();
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement may lack its semicolon.
    finish();
    return statements;
}

} // namespace patronvault
