#pragma once
#include <QString>

namespace settings {

// The folder of the running program's executable (no trailing separator); the
// settings files and data lie below it. Empty when the system cannot tell.
QString executableDir();

} // namespace settings
