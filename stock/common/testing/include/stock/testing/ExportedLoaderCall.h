#pragma once
#include <QString>
#include <functional>

namespace stock::testing {

// Calls an exported loader as a host without HostForm does and returns the
// text it hands back through ErrMsg. The test fails when HostForm is set or
// when the call shows a box: exports report through ErrMsg only.
QString callExportedLoader(const std::function<void(const char **ErrMsg)> &load);

} // namespace stock::testing
