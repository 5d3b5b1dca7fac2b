#pragma once

namespace db {

class Connection;

// Opens the outermost transaction on conn as one that runs alone: on a
// server it waits until every other transaction of the programs has ended
// and holds new ones back until it ends, so that no conflict can undo it;
// on SQLite, which lets one writer in at a time, it is begin(). The last
// resort of a transaction that conflicts keep undoing (runRetriedTransaction
// uses it from its fifth attempt). Close it with commit() or rollback(). Throws
// DbError, also when a transaction is open already.
void beginAlone(Connection &conn);

} // namespace db
