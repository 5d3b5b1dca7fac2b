/*
 * Resolves the kernel's link to the running binary and returns the folder that holds it.
 */
#include "settings/ExecutableDir.h"
#include <QFileInfo>

namespace settings {

QString executableDir()
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

} // namespace settings
