#pragma once
#include <QString>
#include <optional>

namespace tillora {

// Code rules and input checks of the administration forms (catalogue,
// operators, business parameters). Plain functions; the forms call them and
// show the messages.

// The code after the last category code: "01" without one, then the number
// plus 1 with a leading "0" below 10. None when "99" is taken. Throws
// std::invalid_argument (the conversion error text) when last is no number.
std::optional<QString> NextCategoryCode(const QString &lastCode);

// The 2-digit sequence after the last item code of a category (characters 3
// and 4 of lastItemCode): "01" without one; none from 99 on. Throws
// std::invalid_argument when those characters are no number.
std::optional<QString> NextItemSequence(const QString &lastItemCode);

// The operator code after the last one, 6 digits with leading zeros;
// "000001" without one; none after "999999". Throws std::invalid_argument
// when last is no number.
std::optional<QString> NextOperatorCode(const QString &lastCode);

// A category code as items and the sales screen rely on: two digits, "01" to "99".
bool IsCategoryCode(const QString &code);

// Why an amount typed into a money box cannot be stored (empty: it can).
// A blank box stores nothing; otherwise a number of at most 4 decimals, which
// may be negative (an item may carry a negative price).
QString AmountError(const QString &label, const QString &text);

// Why a text typed into a whole-number box cannot be stored (empty: it can):
// it must hold digits, optionally signed, that fit an int; a blank box is refused.
QString WholeNumberError(const QString &label, const QString &text);

} // namespace tillora
