#pragma once
#include <QString>
#include <optional>

namespace dblinker {

// One value of a Windows-style settings file: sections and keys match without
// regard to case, blanks around keys and values are dropped, a value wrapped
// in matching quotes loses them, and everything else (backslashes, commas,
// semicolons) is kept as written. Lines starting with ';' are comments.
// nullopt when the file cannot be read or holds no such key.
std::optional<QString> readIniValue(const QString &path, const QString &section,
                                    const QString &key);

} // namespace dblinker
