#pragma once
#include "db/Dataset.h"
#include <QString>

namespace stock {

// Client-side filter texts of the stock windows, in the data sets' filter syntax:
//
//   LeiBieBM = '01' and MingXiLBBM = '0102' and PinYinMa like 'ab*'
//   KuCunShu <> 0
//
// Conditions compare a field with a constant (=, <>, <, <=, >, >=, like) and are
// joined with and / or, grouped with parentheses, negated with not. Text
// constants are in single quotes, a quote inside doubled (see filterText); like
// takes '*' or '%' for any run of characters and '_' for one; "starting with"
// keeps the values that begin with the constant, every character taken
// literally (PinYinMa starting with 'a_'). Texts compare
// without regard to case; a number constant compares numerically. Field names
// are bare or in square brackets.
//
// Parses the text into a row predicate for db::Dataset::setFilter; an empty or
// blank text keeps every row. Throws std::invalid_argument for a malformed text.
db::Dataset::RowPredicate parseFilter(const QString &text);

// A text constant for a filter: the value in single quotes, quotes doubled.
QString filterText(const QString &value);

} // namespace stock
