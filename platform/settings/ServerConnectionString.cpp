/*
 * Builds the OLE DB connection string for SQL Server from a login, quoting the values that would
 * break its syntax.
 */
#include "settings/ServerConnectionString.h"
#include <QStringList>

namespace settings {

namespace {

QString connectionValue(const QString &value)
{
    // A quote matters only at the start, where it would open a quoted value; a"b passes unchanged.
    const bool needsQuotes = value.contains(u';') || value.startsWith(u'"')
        || value.startsWith(u'\'') || value != value.trimmed();
    if (!needsQuotes)
        return value;
    QString quoted = value;
    // Inner double quotes are doubled so that they do not end the value: a"b;c becomes "a""b;c".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString sqlServerConnectionString(const ServerLogin &settings)
{
    const QStringList pairs{
        QStringLiteral("Provider=SQLOLEDB.1"),
        QStringLiteral("Password=") + connectionValue(settings.password),
        QStringLiteral("Persist Security Info=True"),
        QStringLiteral("User ID=") + connectionValue(settings.userId),
        QStringLiteral("Initial Catalog=") + connectionValue(settings.catalog),
        QStringLiteral("Data Source=") + connectionValue(settings.serverName),
    };
    // join() puts nothing after the last pair, so the fixed options bring their own leading
    // semicolon.
    return pairs.join(u';')
        + QStringLiteral(";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
                         "Use Encryption for Data=False;"
                         "Tag with column collation when possible=False");
}

} // namespace settings
