/*
 * Lets SQL statements use the arithmetic of decimal/Decimal.h. Registration gives SQLite one
 * shared callback, with the function's table row as its user data. The callback answers NULL
 * arguments itself, runs the row's operation on the rest and turns a thrown exception into a
 * statement error.
 */
#include "SqliteDecimalFunctions.h"
#include "decimal/Decimal.h"
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace db {

namespace {

using Operation = qint64 (*)(sqlite3_value **args, int count);

// An argument that must be a stored decimal (or the places count).
qint64 integerArgument(sqlite3_value *value)
{
    // A REAL such as 2.0 is refused rather than converted, since sqlite3_value_int64 would quietly
    // read it as 2 ten-thousandths.
    if (sqlite3_value_type(value) != SQLITE_INTEGER)
        throw std::invalid_argument("arguments must be decimals stored as integer ten-thousandths");
    return sqlite3_value_int64(value);
}

int placesArgument(sqlite3_value **args, int count, int index)
{
    // index is where the optional places argument would stand; when the call omits it, the result
    // keeps all decimal places.
    if (index >= count)
        return decimal::kDecimalPlaces;
    const qint64 places = integerArgument(args[index]);
    if (places < 0 || places > decimal::kDecimalPlaces)
        throw std::invalid_argument("decimal places must lie between 0 and 4");
    return static_cast<int>(places);
}

// The count is not checked here: SQLite calls only with a registered count, so args[0] and args[1]
// exist. dec_mul(15000, 20000) is 1.5 x 2 and gives 30000.
qint64 multiply(sqlite3_value **args, int count)
{
    return decimal::decimalMultiply(integerArgument(args[0]), integerArgument(args[1]),
                                    placesArgument(args, count, 2));
}

qint64 divide(sqlite3_value **args, int count)
{
    return decimal::decimalDivide(integerArgument(args[0]), integerArgument(args[1]),
                                  placesArgument(args, count, 2));
}

qint64 multiplyDivide(sqlite3_value **args, int count)
{
    return decimal::decimalMultiplyDivide(integerArgument(args[0]), integerArgument(args[1]),
                                          integerArgument(args[2]), placesArgument(args, count, 3));
}

qint64 round(sqlite3_value **args, int count)
{
    return decimal::decimalRound(integerArgument(args[0]), placesArgument(args, count, 1));
}

struct Function {
    const char *name;
    int minArgs;
    int maxArgs;
    Operation operation;
};

// SQLite keeps pointers to these rows as user data, so they must outlive the connections; static
// storage ensures it.
const Function kFunctions[] = {
    {"dec_mul", 2, 3, multiply},
    {"dec_div", 2, 3, divide},
    {"dec_muldiv", 3, 4, multiplyDivide},
    {"dec_round", 2, 2, round},
};

void call(sqlite3_context *context, int count, sqlite3_value **args)
{
    const auto *function = static_cast<const Function *>(sqlite3_user_data(context));
    // NULL in any decimal gives NULL, as SQL arithmetic does.
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(args[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    // No exception may pass through SQLite's C frames, so it ends here as an error text, which
    // SQLite copies before message goes away.
    try {
        sqlite3_result_int64(context, function->operation(args, count));
    } catch (const std::exception &e) {
        const std::string message = std::string(function->name) + ": " + e.what();
        sqlite3_result_error(context, message.c_str(), -1);
    }
}

} // namespace

const char *registerDecimalFunctions(sqlite3 *handle)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Function &f : kFunctions) {
        // Each argument count is a registration of its own: dec_mul gets one for 2 and one for 3.
        for (int n = f.minArgs; n <= f.maxArgs; ++n) {
            const int rc = sqlite3_create_function_v2(handle, f.name, n, flags, const_cast<Function *>(&f),
                                                      call, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                return sqlite3_errstr(rc);
        }
    }
    return "";
}

} // namespace db
