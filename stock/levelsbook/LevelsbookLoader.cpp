#include "LevelsbookLoader.h"
#include "stock/ProgramMain.h"

namespace levelsbook {

void OpenWindow(const QString &KuFangBM, bool modal)
{
    Q_UNUSED(KuFangBM)
    Q_UNUSED(modal)
    stock::WindowNotAvailable(QStringLiteral("TfrmLevelsbook"), QStringLiteral("stock level"));
}

void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM)
{
    stock::RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(KuFangBM, true); });
}

} // namespace levelsbook
