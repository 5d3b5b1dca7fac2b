/*
 * Runs SQL text with '?' and ':name' placeholders through Qt and turns engine errors into DbError.
 * runStatement rewrites the text to '?' only, puts the values in the order of those marks,
 * converts each to a form the engines store, and executes. Errors are sorted into lost connection,
 * retryable and plain failure, and this kind tells callers how to go on.
 */
#include "SqlStatement.h"
#include "money/Money.h"
#include "PlaceholderValues.h"
#include "WaitLimits.h"
#include "db/DbError.h"
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace db {

QString engineMessage(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("未知的数据库错误") : text;
}

namespace {

// What failed, before the engine's own words.
const QString kStatementFailed = QStringLiteral("数据库执行语句出错：");

// The server ended the session (SQLSTATE class 08 connection exception,
// 57P01-57P05 shutdown, administrator's terminate, database dropped, idle
// session time-out, 25P03 idle-in-transaction time-out), or the client found
// the connection gone (no SQLSTATE, only the client library's words).
bool connectionLost(const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    static const char *const kEndingStates[] = {"57P01", "57P02", "57P03", "57P04", "57P05", "25P03"};
    if (state.startsWith(QLatin1String("08")))
        return true;
    for (const char *ending : kEndingStates) {
        if (state == QLatin1String(ending))
            return true;
    }
    // Any other code is the engine's own answer, so the session still stands. Only errors without
    // a usable code are judged by their words.
    if (!state.isEmpty() && state != QLatin1String("0"))
        return false;
    static const char *const kClientWords[] = {
        "server closed the connection", "no connection to the server", "could not send data to server",
        "could not receive data from server", "terminating connection", "connection to server was lost",
    };
    const QString text = error.databaseText() + u' ' + error.driverText();
    for (const char *words : kClientWords) {
        if (text.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

DbError connectionLostError(const QString &engineMessage)
{
    return DbError(QStringLiteral("与数据库服务器的连接已断开，未完成的操作"
                                  "都没有保存，下一步操作时将重新连接。（%1）")
                       .arg(engineMessage),
                   DbError::Kind::ConnectionLost);
}

DbError engineError(const QSqlError &error)
{
    if (connectionLost(error))
        return connectionLostError(engineMessage(error));
    // SQLSTATE class 40 serialization_failure and deadlock_detected: the
    // server rolled the transaction back; running it again may succeed. The
    // embedded engine's SQLITE_BUSY ("database is locked"): another writer
    // held the file past the busy wait, so the rolled-back call may run again.
    // (Server SQLSTATEs have five characters: the two never meet.)
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("5"))
        return DbError(QStringLiteral("另一个程序占用数据库写入超过%1秒的等待时间，这一步没有保存任何内容。（%2）")
                           .arg(kSqliteBusyWaitMs / 1000)
                           .arg(engineMessage(error)),
                       DbError::Kind::Retryable);
    // Every other code, a violated constraint for example, is a plain failure: running the same
    // statement again would not be expected to help.
    const bool retryable = state == QLatin1String("40001") || state == QLatin1String("40P01");
    return DbError(kStatementFailed + engineMessage(error), retryable ? DbError::Kind::Retryable : DbError::Kind::Failure);
}

QVariant boundValue(const QVariant &value)
{
    // Tested before the switch, whose default would pass the money object on unconverted. An
    // amount of 12.34 is bound as 123400.
    if (money::Money::holdsMoney(value))
        return qlonglong(value.value<money::Money>().stored()); // money columns hold ten-thousandths
    switch (value.typeId()) {
    case QMetaType::QString:
        // A null QString is still text: an empty box binds '' and not NULL.
        return value.toString().isNull() ? QVariant(QStringLiteral("")) : value;
    case QMetaType::QDate:
        // Dates and times are bound as text with the largest unit first, so comparing the texts
        // compares the moments.
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        // Milliseconds are written only when there are some: "09:30:00", but "09:30:00.250". The
        // date-time case below does the same and writes no time zone.
        return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        return t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                          : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        // An invalid QVariant passes through here and binds NULL.
        return value;
    }
}

namespace {

// A digit cannot start a name, so the colon in 10:30 stays plain text.
bool startsName(QChar c)
{
    return c.isLetter() || c == u'_';
}

} // namespace

// Scans the text once and copies it, replacing each ':name' by '?' and noting the names in order.
// Strings, quoted names, brackets and comments are copied unchanged, so marks inside them take no
// value. "a = :x AND b = ? AND c = ':y'" becomes "a = ? AND b = ? AND c = ':y'" with the names "x"
// and "".
StatementForm statementForm(const QString &sql)
{
    StatementForm form;
    QString &out = form.text;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Copies from the opening character through its closing one; without a closing one, to the end
    // of the text. A doubled quote does not end the section, but the first ']' always ends a
    // bracket.
    auto copyUntil = [&](QChar close) {
        out += sql.at(i++);
        while (i < n) {
            const QChar c = sql.at(i++);
            out += c;
            if (c == close) {
                if (close != u']' && i < n && sql.at(i) == close) { // doubled quote
                    out += sql.at(i++);
                    continue;
                }
                return;
            }
        }
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'`') {
            copyUntil(c);
        } else if (c == u'[') {
            copyUntil(u']');
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == u'?') {
            // The empty name marks a '?'; a ':name' always has at least one character, so
            // orderedValues can tell them apart.
            form.valueNames << QString();
            out += u'?';
            // A cast must be consumed as a pair before the name test; otherwise the second colon
            // of "x::text" would begin a placeholder called text.
            ++i;
        } else if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            out += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && startsName(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < n && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_'))
                ++end;
            form.valueNames << sql.mid(i + 1, end - i - 1);
            out += u'?';
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return form;
}

QVariantList orderedValues(const StatementForm &form, const QVariantList &positional,
                           const QList<QPair<QString, QVariant>> &named)
{
    PlaceholderValues values(positional, named);
    QVariantList ordered;
    ordered.reserve(form.valueNames.size());
    // Yields one value for each '?' in the rewritten text, repeats included: ":a, :a" with the
    // single positional value 7 gives 7, 7.
    for (const QString &name : form.valueNames)
        ordered << (name.isEmpty() ? values.next() : values.named(name));
    values.requireAllUsed();
    return ordered;
}

void requireOpen(const QSqlDatabase &db)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开。"));
}

// Values are matched before the engine sees the statement, so a wrong count throws without running
// anything. keepFailed receives the query only when a prepared statement fails on execution, and
// the error is thrown all the same.
QSqlQuery runStatement(const QSqlDatabase &db, const QString &sql,
                       const QVariantList &positional,
                       const QList<QPair<QString, QVariant>> &named,
                       const std::function<void(QSqlQuery &&)> &keepFailed)
{
    requireOpen(db);
    const StatementForm form = statementForm(sql);
    const QVariantList ordered = orderedValues(form, positional, named);
    const QString &text = form.text;

    QSqlQuery query(db);
    // Must be set before execution. Callers can then only step forward through the rows, which
    // spares the driver from caching them for going back.
    query.setForwardOnly(true);
    if (ordered.isEmpty()) {
        // Without values the text runs as it is: a server prepares only
        // queries and changes of rows, not DDL or transaction statements.
        if (!query.exec(text))
            throw engineError(query.lastError());
        return query;
    }
    if (!query.prepare(text))
        throw engineError(query.lastError());
    for (const QVariant &value : ordered)
        query.addBindValue(boundValue(value));
    if (!query.exec()) {
        // The error is built first because the query may be moved away on the next lines.
        const DbError error = engineError(query.lastError());
        if (keepFailed)
            keepFailed(std::move(query));
        throw error;
    }
    return query;
}

} // namespace db
