/*
 * Turns a database engine's error text into a message for the user by case-insensitive substring
 * tests, tried in order with the first match winning.
 */
#include "ConnectionFailureText.h"

namespace stock {

QString connectionFailureText(const QString &engineMessage)
{
    const auto has = [&](const char *text) { return engineMessage.contains(QLatin1String(text), Qt::CaseInsensitive); };
    if (has("no password supplied"))
        return QStringLiteral("数据库服务器要求密码，请输入用户名和密码。");
    if (has("password authentication failed") || has("authentication failed for user")
        || (has("role \"") && has("does not exist")))
        return QStringLiteral("数据库服务器拒绝了该用户名或密码，请检查后重新输入。");
    if (has("database \"") && has("does not exist"))
        return QStringLiteral("数据库服务器上没有该数据库，请检查数据库名称。");
    // Stays after the login and database tests: PostgreSQL's client can begin those refusals with
    // "connection to server" too, and this broader test would then claim them.
    if (has("could not connect to server") || has("connection refused") || has("could not translate host name")
        || has("connection to server") || has("timeout expired") || has("names no database server"))
        return QStringLiteral("无法连接数据库服务器，请检查服务器名称和网络。");
    return engineMessage;
}

} // namespace stock
