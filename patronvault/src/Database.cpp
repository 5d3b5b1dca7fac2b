#include "patronvault/Database.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/Operators.h"
#include "patronvault/Procedures.h"
#include "patronvault/Schema.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QDateTime>
#include <stdexcept>

namespace patronvault {

void prepareDatabase(db::Connection &conn)
{
    if (!conn.isOpen())
        throw db::DbError(QStringLiteral("The database connection is not open."));
    migrate(conn);
    ensureWorkDate(conn, databaseNow(conn));
    try {
        convertClearTextPasswords(conn);
    } catch (const db::DbError &) {
        throw;
    } catch (const std::exception &e) {
        throw db::DbError(QString::fromLocal8Bit(e.what()));
    }
    conn.setProcedures(&procedures());
}

} // namespace patronvault
