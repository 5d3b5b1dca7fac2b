#pragma once
#include <QString>
#include <optional>

namespace tillora {

// A whole number as the front desk takes one from a box or a parameter:
// decimal digits, optionally signed, blanks around them ignored, within int.
// None for a blank text or anything else.
std::optional<int> ParseWholeNumber(const QString &text);

// The value of the business parameter `label` (as the parameters form names
// it) stored as text. Throws std::runtime_error with a message for the
// operator that names the parameter and the stored text when it is no whole number.
int WholeOptionValue(const QString &label, const QString &text);

} // namespace tillora
