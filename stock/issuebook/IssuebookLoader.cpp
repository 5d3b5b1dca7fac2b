#include "stock/issuebook/IssuebookLoader.h"
#include "stock/ProgramMain.h"

namespace stock::issuebook {

void OpenWindow(int BillType, int PermissionMode, bool modal)
{
    Q_UNUSED(BillType)
    Q_UNUSED(PermissionMode)
    Q_UNUSED(modal)
    WindowNotAvailable(QStringLiteral("TfrmBillExport"), QStringLiteral("stock-out bill"));
}

void ShowModalWindow(QString &ErrMsg, int BillType, int PermissionMode)
{
    RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(BillType, PermissionMode, true); });
}

} // namespace stock::issuebook
