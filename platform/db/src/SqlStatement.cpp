#include "SqlStatement.h"
#include "db/DbError.h"
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace db {

QString engineMessage(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

QVariant boundValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        // A null QString is still text: an empty box binds '' and not NULL.
        return value.toString().isNull() ? QVariant(QStringLiteral("")) : value;
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        return t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                          : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return value;
    }
}

QSqlQuery runStatement(const QSqlDatabase &db, const QString &sql,
                       const QVariantList &positional,
                       const QList<QPair<QString, QVariant>> &named)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database connection is not open."));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(engineMessage(query.lastError()));
    for (const QVariant &value : positional)
        query.addBindValue(boundValue(value));
    for (const auto &[name, value] : named)
        query.bindValue(name.startsWith(u':') ? name : u':' + name, boundValue(value));
    if (!query.exec())
        throw DbError(engineMessage(query.lastError()));
    return query;
}

} // namespace db
