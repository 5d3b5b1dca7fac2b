#pragma once
#include <QString>

namespace stock {

// The passwords of server data links live in the owner-only credentials file
// of the programs' folder, etc/Credentials.ini (mode 0600), never in
// DataLink.udl: section [DataLink] (UserID, Password) holds the login the
// connection dialog was given; section [Database] is the front desk's login.

QString credentialsFilePath(const QString &baseDir);

// The password of user for a server data link: [DataLink] when its UserID is
// user, else [Database] when its UserID is user; empty when neither (the
// engine's client then looks in its own password store).
QString dataLinkPassword(const QString &baseDir, const QString &user);

// Stores user and password in [DataLink], keeping every other line of the file
// (a missing file and etc/ folder are created); the file is written whole and
// left readable by its owner only. Throws std::runtime_error when it cannot.
void storeDataLinkLogin(const QString &baseDir, const QString &user, const QString &password);

} // namespace stock
