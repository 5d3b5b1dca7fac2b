#include "stock/receivebook/ReceivebookLoader.h"
#include "stock/ProgramMain.h"

namespace stock::receivebook {

void OpenWindow(int BillType, int PermissionMode, bool modal)
{
    Q_UNUSED(BillType)
    Q_UNUSED(PermissionMode)
    Q_UNUSED(modal)
    WindowNotAvailable(QStringLiteral("TfrmBillImport"), QStringLiteral("stock-in bill"));
}

void ShowModalWindow(QString &ErrMsg, int BillType, int PermissionMode)
{
    RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(BillType, PermissionMode, true); });
}

} // namespace stock::receivebook
