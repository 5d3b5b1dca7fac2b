#pragma once
#include <QString>

namespace tillora {

// What a stored procedure that settles or charges answered: its return value
// (0 done, negative: refused) and why it refused (@ErrStr), as it said it.
struct ProcedureResult {
    int code = 0;
    QString reason;
};

// The box text for a refusal that the window has no words of its own for:
// the procedure's reason as a sentence, or the return value when it gave none.
QString refusalReasonText(const QString &reason, int code);

} // namespace tillora
