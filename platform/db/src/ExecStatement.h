#pragma once
#include "db/Connection.h"
#include "db/Procedure.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {

// One argument of an "exec NAME a, b, @Param = c" text.
struct ExecArgument {
    enum class Kind { Literal, Positional, Named };
    Kind kind = Kind::Literal;
    QVariant value;      // Literal
    QString placeholder; // Named: ':name' without the colon
    QString parameter;   // "@Param = ..." form; empty for a positional argument
};

struct ExecStatement {
    QString procedure;
    QList<ExecArgument> arguments;
};

// nullopt when sql is no "exec"/"execute" text; throws DbError on a malformed one.
std::optional<ExecStatement> parseExecStatement(const QString &sql);

struct ExecOutcome {
    bool hasResult = false;
    ResultSet result;
};

// Runs the statement's procedure through StoredProc. Positional arguments take
// the procedure's declared parameters in order; placeholders take their values
// as PlaceholderValues hands them out.
ExecOutcome runExecStatement(Connection &conn, const ExecStatement &stmt,
                             const QVariantList &positional,
                             const QList<QPair<QString, QVariant>> &named);

} // namespace db
