#pragma once

struct sqlite3;

namespace db {

// Registers on an SQLite connection the decimal functions that the schema's
// views and the procedures use (decimal/Decimal.h does the arithmetic):
//   dec_mul(a, b [, places])        a x b
//   dec_div(a, b [, places])        a / b; a zero divisor is an error
//   dec_muldiv(a, b, c [, places])  a x b / c, one rounding
//   dec_round(a, places)
// Arguments and results are integer ten-thousandths; places 0-4 (default 4).
// A NULL argument gives NULL; a REAL or text argument, a zero divisor or a
// result beyond precision 18 fail the statement. Returns the SQLite error
// text of a failed registration, empty on success.
const char *registerDecimalFunctions(sqlite3 *handle);

} // namespace db
