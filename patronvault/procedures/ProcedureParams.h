#pragma once
#include "db/Procedure.h"
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace patronvault::proc {

// A text parameter as a procedure declared it: cut to its declared width,
// NULL when the caller left it out.
inline QVariant textParam(const db::ProcCall &call, const QString &name, int width)
{
    if (!call.has(name) || call.in(name).isNull())
        return QVariant();
    return call.text(name).left(width);
}

// The current local date and time as the database stores it.
inline QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace patronvault::proc
