/*
 * Checks a warehouse argument and opens the one stock level window, which a later call sets up
 * again if it is still open. The modal loader opens it only after the check gives an empty
 * refusal, so a refused argument creates no window.
 */
#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/ProgramMain.h"
#include "stock/levelsbook/TfrmLevelsbook.h"
#include <QPointer>

namespace stock::levelsbook {

TfrmLevelsbook *OpenWindow(const QString &KuFangBM, bool modal, TBorderIcons icons)
{
    static QPointer<TfrmLevelsbook> frmLevelsbook; // the program's one stock level window while it is open
    if (!frmLevelsbook)
        frmLevelsbook = new TfrmLevelsbook;
    TfrmLevelsbook *window = frmLevelsbook;
    // The argument has to be in place before InitForm fills the warehouse list.
    window->KuFangArgument = KuFangBM;
    window->InitForm();
    if (icons == TBorderIcons::SystemMenuMinMax)
        window->setWindowFlags(window->windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                               | Qt::WindowMaximizeButtonHint);
    window->ShowWindow(modal);
    return window;
}

QString CheckArguments(const QString &KuFangBM)
{
    return KuFangBM == QLatin1String("-1") ? QString() : CheckWarehouseArgument(KuFangBM, kLoaderPrefix).refusal;
}

void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM)
{
    ErrMsg = CheckArguments(KuFangBM);
    if (ErrMsg.isEmpty())
        RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(KuFangBM, true, TBorderIcons::SystemMenuMinMax); });
}

} // namespace stock::levelsbook
