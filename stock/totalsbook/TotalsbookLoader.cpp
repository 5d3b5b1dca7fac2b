#include "TotalsbookLoader.h"
#include "stock/ProgramMain.h"

namespace totalsbook {

void OpenWindow(const QString &KuFangBM, int ViewMode, bool modal)
{
    Q_UNUSED(KuFangBM)
    Q_UNUSED(ViewMode)
    Q_UNUSED(modal)
    stock::WindowNotAvailable(QStringLiteral("TfrmTotalsbook"), QStringLiteral("stock movement summary"));
}

void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM, int ViewMode)
{
    stock::RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(KuFangBM, ViewMode, true); });
}

} // namespace totalsbook
