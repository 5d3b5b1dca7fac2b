#pragma once
#include "money/Money.h"
#include <QMap>
#include <QString>

namespace db {
class Dataset;
}

namespace stock::testing {

// Quantity, cost amount and retail amount of a goods' movements; each
// movement's amounts are rounded to the cent as the account books' are.
struct MovementSums {
    money::Money quantity, cost, retail;

    void add(money::Money movedQuantity, money::Money unitCost, money::Money unitPrice);
};

// A decimal field of the current query row as Money (zero when NULL).
money::Money decimalAt(const db::Dataset &data, int row, const QString &field);

// The sums per goods (ShangPinBM) of a detail list's lines (ShuLiang, CBDJ, LingShouDJ).
QMap<QString, MovementSums> detailSums(const db::Dataset &lines);

} // namespace stock::testing
