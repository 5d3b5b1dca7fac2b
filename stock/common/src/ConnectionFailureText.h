#pragma once
#include <QString>

namespace stock {

// Why a data link could not be opened, in words for the stock programs' user:
// a database server's refusal (no password, a wrong login, no such database,
// no server answering) mapped to what the user can correct in the connection
// dialog; any other message (the embedded file's) is passed on as it stands.
QString connectionFailureText(const QString &engineMessage);

} // namespace stock
