#include "stock/totalsbook/TotalsbookLoader.h"
#include "stock/ProgramMain.h"

namespace stock::totalsbook {

void OpenWindow(const QString &KuFangBM, int ViewMode, bool modal)
{
    Q_UNUSED(KuFangBM)
    Q_UNUSED(ViewMode)
    Q_UNUSED(modal)
    WindowNotAvailable(QStringLiteral("TfrmTotalsbook"), QStringLiteral("stock movement summary"));
}

void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM, int ViewMode)
{
    RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(KuFangBM, ViewMode, true); });
}

} // namespace stock::totalsbook
