#pragma once

namespace db {

// How an outermost transaction keeps itself exact beside other programs on a
// server. On SQLite, which lets one writer in at a time, both are the same.
enum class Isolation {
    // As if the transactions ran one after another: the server undoes one that
    // conflicts with another (runRetriedTransaction runs it again).
    Serializable,
    // Every statement sees what others committed before it started; a write
    // waits for another transaction's write of the same row to end and then
    // applies to the row as it was left. The transaction keeps itself exact by
    // the rows it writes and the tables it locks (db::lockTables): nothing it
    // read without such a lock may still be true when it commits.
    ReadCommitted,
};

} // namespace db
