#pragma once
#include <QString>
#include <vector>

namespace patronvault::masterdata {

// What a column of a master data file holds.
enum class Kind {
    Code,        // a code: text without line breaks, compared without regard to case
    Text,        // a name or other text
    Whole,       // a whole number within [min, max] (flags: 0 or 1)
    Price,       // a decimal of at most 4 places, not negative (stored in ten-thousandths)
    PackageSize, // a whole number above 0 (stored in ten-thousandths)
};

// What a blank field gives.
enum class Blank { Refused, Null, Zero, One };

struct Column {
    const char *name;
    Kind kind;
    Blank blank;
    int width = 0;          // Code, Text: most characters
    int min = 0, max = 0;   // Whole
    const char *refTable = nullptr;  // a code that must name a row there (when not blank)
    const char *refColumn = nullptr;
};

struct Table {
    const char *file;
    const char *table;
    int keyColumns; // the first columns form the key
    std::vector<Column> columns;
};

// The master data tables in load order (a table's codes are there before the
// tables that name them are checked).
const std::vector<Table> &tables();
// The table of a file name (as in "goods.csv"); nullptr for another name.
const Table *tableOfFile(const QString &fileName);

} // namespace patronvault::masterdata
