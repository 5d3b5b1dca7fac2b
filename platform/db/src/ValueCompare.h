#pragma once
#include <QVariant>

namespace db {

// Orders two field values for a client-side sort: NULL first, numbers by
// value, everything else by its text. Returns <0, 0 or >0.
int compareValues(const QVariant &a, const QVariant &b);

// Whether a field value matches a searched value (locate): NULL matches NULL,
// numbers compare by value, text exactly, case-insensitively or by prefix.
bool valueMatches(const QVariant &field, const QVariant &wanted, bool caseInsensitive, bool partialKey);

} // namespace db
