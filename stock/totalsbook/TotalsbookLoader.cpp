/*
 * Opens the summary window for the program main and the exported loader. OpenWindow doesn't check
 * its arguments here, so its callers do that first, as ShowModalWindow does.
 */
#include "stock/totalsbook/TotalsbookLoader.h"
#include "stock/ProgramMain.h"
#include "stock/totalsbook/TfrmTotalsbook.h"

namespace stock::totalsbook {

TfrmTotalsbook *OpenWindow(const QString &KuFangBM, int ViewMode, bool modal)
{
    // QPointer turns null when the window is deleted, so no dangling pointer is kept between
    // calls.
    static QPointer<TfrmTotalsbook> frmTotalsbook; // the program's one summary window while it is open
    return OpenMovementQuery(frmTotalsbook, KuFangBM, ViewMode, modal);
}

void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM, int ViewMode)
{
    ErrMsg = CheckMovementQueryArguments(KuFangBM, ViewMode, kLoaderPrefix);
    if (ErrMsg.isEmpty())
        RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(KuFangBM, ViewMode, true); });
}

} // namespace stock::totalsbook
