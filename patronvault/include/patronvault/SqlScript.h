#pragma once
#include <QStringList>

namespace patronvault {

// Splits an SQL script into its statements. A statement ends at a ';'
// outside quotes ('...', "...", dollar quotes $$...$$ and $tag$...$tag$) and comments (-- to the end of the line,
// /* ... */); inside CREATE TRIGGER it ends at the ';' after the closing END.
// Comments before a statement are dropped; statements come back trimmed,
// without their ';'; empty statements are left out.
QStringList splitSqlScript(const QString &script);

} // namespace patronvault
