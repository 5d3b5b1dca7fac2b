#pragma once
#include <QString>

namespace settings {

// The login of the database a program connects to.
struct ServerLogin {
    QString serverName; // Data Source
    QString catalog;    // Initial Catalog
    QString userId;
    QString password;
};


// The connection string in its fixed key order: Provider, Password,
// Persist Security Info, User ID, Initial Catalog, Data Source, then the
// fixed provider options. A value that would otherwise end early or be
// trimmed (';', blanks at either end, a leading quote) is put in double
// quotes, so no setting can add or change other keys.
QString sqlServerConnectionString(const ServerLogin &settings);

} // namespace settings
