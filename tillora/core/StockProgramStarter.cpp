/*
 * Starts a program detached in its own folder; arguments are split at spaces, so none can contain
 * one.
 */
#include "StockProgramStarter.h"
#include <QDir>
#include <QProcess>

namespace tillora {

bool startProgramInFolder(const QString &folder, const QString &program, const QString &arguments)
{
    const QString file = QDir(folder).absoluteFilePath(program);
    return QProcess::startDetached(file, arguments.split(u' ', Qt::SkipEmptyParts), folder);
}

} // namespace tillora
