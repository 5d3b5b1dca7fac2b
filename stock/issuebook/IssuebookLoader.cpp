/*
 * Checks whether a stock-out bill may open for the program's warehouse, then shows it in one
 * reused window. ShowModalWindow stops at a refusal, else passes the mode LoaderChecks may have
 * lowered to OpenWindow, which itself checks nothing.
 */
#include "stock/issuebook/IssuebookLoader.h"
#include "stock/issuebook/ExportRules.h"
#include "stock/issuebook/FormBillExport.h"
#include "stock/ExportUnit.h"
#include "stock/ProgramMain.h"
#include "stock/ShareUnit.h"
#include <QPointer>

namespace stock::issuebook {

namespace {

// The program's one window, created by the first loader call.
QPointer<TfrmBillExport> &frmBillExport()
{
    static QPointer<TfrmBillExport> window;
    return window;
}

} // namespace

QString LoaderChecks(int BillType, int &PermissionMode)
{
    return LoaderRefusal(StoreRoom.KuFangLB, BillType, PermissionMode);
}

void OpenWindow(int BillType, int PermissionMode, bool modal)
{
    QPointer<TfrmBillExport> &window = frmBillExport();
    // QPointer turns null when the window is destroyed, so the next call builds a new one.
    if (!window)
        window = new TfrmBillExport(BillType, HostForm ? HostForm->form() : nullptr);
    // A reused window still holds the last call's values, so they are set again before InitForm.
    window->EditMode = 5;
    window->BillType = BillType;
    window->PermissionMode = PermissionMode;
    window->InitForm();
    window->setWindowTitle(QStringLiteral("商品出库"));
    if (HostForm)
        HostForm->ChildForm = window.data();
    if (modal)
        window->exec();
    else
        window->show();
}

void ShowModalWindow(QString &ErrMsg, int BillType, int PermissionMode)
{
    ErrMsg.clear();
    const QString refusal = LoaderChecks(BillType, PermissionMode);
    if (!refusal.isEmpty()) {
        ErrMsg = refusal;
        return;
    }
    RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(BillType, PermissionMode, true); });
}

} // namespace stock::issuebook
