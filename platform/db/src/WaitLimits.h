#pragma once

namespace db {

// How long a program waits for the others on one database.
// A statement waiting for another program's write to the embedded file.
inline constexpr int kSqliteBusyWaitMs = 10000;
// A retried transaction (runRetriedTransaction), all its attempts and their
// waits together.
inline constexpr int kRetriedCallWaitMs = 20000;

} // namespace db
