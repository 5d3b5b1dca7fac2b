#pragma once
#include <QString>
#include <stdexcept>

namespace tillora {

// Settings files of the front desk, in etc/ beside the program:
//  - DBConnSrv.ini: [SQLServerCfg] SQLServerName (the database server; "(local)"
//    is the embedded database). The first start writes the default.
//  - Credentials.ini (mode 0600): [Database] UserID, Password (login of a database
//    server); [CardReader] SectorKey (12 hex digits), AccessPassword (15 characters).
//    The first start writes it with empty values for the administrator to fill.
//    A file that group or others can read is used with a warning on standard error.
// Either file in UTF-8 or in UTF-16 with its byte order mark. A file that is
// there but cannot be read is never taken for a missing one.
struct FrontDeskSettings {
    QString serverName;
    QString dbUser;
    QString dbPassword;
    QString sectorKey;
    QString readerAccessPassword;

    // Reads both files below baseDir/etc, creating missing ones with their
    // defaults. Throws UnreadableSettingsFile when one cannot be read.
    static FrontDeskSettings load(const QString &baseDir);
    static QString serverSettingsFile(const QString &baseDir);
    static QString credentialsFile(const QString &baseDir);
};

// A settings file that is there but cannot be read; what() says which and why.
class UnreadableSettingsFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tillora
