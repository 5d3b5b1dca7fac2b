#include "stock/linesbook/LinesbookLoader.h"
#include "stock/ProgramMain.h"

namespace stock::linesbook {

void OpenWindow(const QString &KuFangBM, int ViewMode, bool modal)
{
    Q_UNUSED(KuFangBM)
    Q_UNUSED(ViewMode)
    Q_UNUSED(modal)
    WindowNotAvailable(QStringLiteral("TfrmLinesbook"), QStringLiteral("stock movement detail"));
}

void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM, int ViewMode)
{
    RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(KuFangBM, ViewMode, true); });
}

} // namespace stock::linesbook
