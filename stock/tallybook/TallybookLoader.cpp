#include "stock/tallybook/TallybookLoader.h"
#include "stock/ProgramMain.h"

namespace stock::tallybook {

void OpenWindow(int BillType, int PermissionMode, bool modal)
{
    Q_UNUSED(BillType)
    Q_UNUSED(PermissionMode)
    Q_UNUSED(modal)
    WindowNotAvailable(QStringLiteral("TfrmBillTallybook"), QStringLiteral("stock-take bill"));
}

void ShowModalWindow(QString &ErrMsg, int BillType, int PermissionMode)
{
    RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(BillType, PermissionMode, true); });
}

} // namespace stock::tallybook
