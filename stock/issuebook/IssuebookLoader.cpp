#include "IssuebookLoader.h"
#include "stock/ProgramMain.h"

namespace issuebook {

void OpenWindow(int BillType, int PermissionMode, bool modal)
{
    Q_UNUSED(BillType)
    Q_UNUSED(PermissionMode)
    Q_UNUSED(modal)
    stock::WindowNotAvailable(QStringLiteral("TfrmBillExport"), QStringLiteral("stock-out bill"));
}

void ShowModalWindow(QString &ErrMsg, int BillType, int PermissionMode)
{
    stock::RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(BillType, PermissionMode, true); });
}

} // namespace issuebook
