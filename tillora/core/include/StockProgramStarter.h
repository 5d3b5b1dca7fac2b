#pragma once
#include <QString>

namespace tillora {

// Starts one of the programs delivered beside the front desk (the stock
// programs): the program file `program` in `folder` (never looked up on the
// PATH), the blank-separated `arguments` as its command line, `folder` as
// working directory. Does not wait. False when the program could not be
// started (a missing file, say); the caller shows nothing then.
bool startProgramInFolder(const QString &folder, const QString &program, const QString &arguments);

} // namespace tillora
