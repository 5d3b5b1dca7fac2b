#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/ProgramMain.h"

namespace stock::levelsbook {

void OpenWindow(const QString &KuFangBM, bool modal)
{
    Q_UNUSED(KuFangBM)
    Q_UNUSED(modal)
    WindowNotAvailable(QStringLiteral("TfrmLevelsbook"), QStringLiteral("stock level"));
}

void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM)
{
    RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(KuFangBM, true); });
}

} // namespace stock::levelsbook
