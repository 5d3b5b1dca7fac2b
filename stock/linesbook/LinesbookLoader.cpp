/*
 * Opens the detail window through OpenMovementQuery; the modal path checks its arguments first and
 * skips RunLoader when they fail.
 */
#include "stock/linesbook/LinesbookLoader.h"
#include "stock/ProgramMain.h"
#include "stock/linesbook/TfrmLinesbook.h"

namespace stock::linesbook {

TfrmLinesbook *OpenWindow(const QString &KuFangBM, int ViewMode, bool modal)
{
    // QPointer turns null when the window is destroyed, so this static never dangles.
    static QPointer<TfrmLinesbook> frmLinesbook; // the program's one detail window while it is open
    return OpenMovementQuery(frmLinesbook, KuFangBM, ViewMode, modal);
}

void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM, int ViewMode)
{
    ErrMsg = CheckMovementQueryArguments(KuFangBM, ViewMode, kLoaderPrefix);
    if (ErrMsg.isEmpty())
        RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(KuFangBM, ViewMode, true); });
}

} // namespace stock::linesbook
