#pragma once

namespace db {
class Connection;
}

namespace patronvault {

// Registers the stock decimal functions on an open SQLite connection
// (prepareDatabase does it; every connection that reads the stock views
// needs them):
//   dec_mul(a, b [, places])        a x b
//   dec_div(a, b [, places])        a / b; a zero divisor is an error
//   dec_muldiv(a, b, c [, places])  a x b / c, one rounding
//   dec_round(a, places)
// Arguments and results are decimals stored as integer ten-thousandths
// (StockDecimal.h); places 0-4 (default 4) is the number of decimals kept,
// rounded half away from zero. A NULL argument gives NULL; a REAL or text
// argument, a zero divisor or a result beyond precision 18 fail the statement.
// Throws db::DbError when the connection is not an SQLite one.
void installDecimalFunctions(db::Connection &conn);

} // namespace patronvault
