/*
 * Opens the stock-in bill window for a given type and permission: ShowModalWindow checks with
 * LoaderRefusal first, then has RunLoader call OpenWindow.
 */
#include "stock/receivebook/ReceivebookLoader.h"
#include "stock/receivebook/FormBillImport.h"
#include "stock/receivebook/ImportRules.h"
#include "stock/ProgramMain.h"
#include "stock/ShareUnit.h"
#include <QPointer>

namespace stock::receivebook {

void OpenWindow(int BillType, int PermissionMode, bool modal)
{
    QPointer<TfrmBillImport> window = new TfrmBillImport;
    window->EditMode = 5;
    window->BillType = BillType;
    window->PermissionMode = PermissionMode;
    window->InitForm();
    window->setWindowTitle(QStringLiteral("商品入库"));
    if (modal)
        window->exec(); // the window deletes itself when it closes
    else
        window->show();
}

void ShowModalWindow(QString &ErrMsg, int BillType, int PermissionMode)
{
    ErrMsg.clear();
    // LoaderRefusal takes this copy by reference and may set it to 3, so the window gets mode
    // after the check, not the caller's PermissionMode.
    int mode = PermissionMode;
    const QString refusal = LoaderRefusal(StoreRoom.KuFangLB, BillType, mode);
    if (!refusal.isEmpty()) {
        ErrMsg = refusal;
        return;
    }
    RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(BillType, mode, true); });
}

} // namespace stock::receivebook
