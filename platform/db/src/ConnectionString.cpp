#include "db/Connection.h"

namespace db {

namespace {

// Keys the programs write, in their usual spelling; other keys keep the
// spelling they were first written with.
QString canonicalKey(const QString &key)
{
    static const char *const known[] = {
        "Provider", "Data Source", "Initial Catalog", "User ID", "Password",
        "Persist Security Info", "Use Procedure for Prepare", "Auto Translate",
        "Packet Size", "Use Encryption for Data",
        "Tag with column collation when possible", "Workstation ID",
        "Integrated Security",
    };
    for (const char *k : known) {
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(k);
    }
    return key;
}

// Reads one value starting at pos: a value in double or single quotes may
// hold ';' (a doubled quote stands for itself); a plain value runs to ';'.
QString readValue(const QString &text, qsizetype &pos)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    if (pos < text.size() && (text.at(pos) == u'"' || text.at(pos) == u'\'')) {
        const QChar quote = text.at(pos++);
        QString value;
        while (pos < text.size()) {
            const QChar c = text.at(pos++);
            if (c == quote) {
                if (pos < text.size() && text.at(pos) == quote) {
                    value += quote;
                    ++pos;
                    continue;
                }
                break;
            }
            value += c;
        }
        while (pos < text.size() && text.at(pos) != u';')
            ++pos;
        if (pos < text.size())
            ++pos;
        return value;
    }
    const qsizetype end = text.indexOf(u';', pos);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QString value = text.mid(pos, stop - pos).trimmed();
    pos = end < 0 ? text.size() : end + 1;
    return value;
}

} // namespace

QMap<QString, QString> Connection::parseConnectionString(const QString &text)
{
    QMap<QString, QString> result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype eq = text.indexOf(u'=', pos);
        const qsizetype semi = text.indexOf(u';', pos);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A piece without '=' carries no setting; skip it.
            if (semi < 0)
                break;
            pos = semi + 1;
            continue;
        }
        const QString key = canonicalKey(text.mid(pos, eq - pos).trimmed());
        pos = eq + 1;
        const QString value = readValue(text, pos);
        if (key.isEmpty())
            continue;
        // A later spelling of the same key replaces the earlier one.
        for (auto it = result.begin(); it != result.end(); ++it) {
            if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
                result.erase(it);
                break;
            }
        }
        result.insert(key, value);
    }
    return result;
}

} // namespace db
