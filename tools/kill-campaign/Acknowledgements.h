#pragma once
#include <QString>
#include <QStringList>

namespace killcampaign {

struct KillContext;
struct KillProcedure;

// What the worker was told succeeded, kept outside the database in the
// campaign's folder: one line per call that returned, written by the worker
// right after the call in one append (a kill cuts at most the last line,
// which then does not count).
void recordAcknowledgement(const QString &folder, const QString &name);
QStringList acknowledgements(const QString &folder);

// The procedure's counted value now (0 when it counts nothing).
qint64 countedCalls(const KillProcedure &procedure, KillContext &ctx);

// One fault per acknowledged call whose work is not in the books: a name the
// procedure's booked does not find, or fewer counted calls since countedBefore
// than calls acknowledged without a name. Empty when every one is there.
QStringList unbookedAcknowledgements(const KillProcedure &procedure, KillContext &ctx, qint64 countedBefore);

} // namespace killcampaign
