/*
 * Opens the stock-take window, modally for the program main or modelessly inside a host window.
 * ShowModalWindow tests the bill type with BillTypeRefusal first, because OpenWindow does not test
 * it itself. The window sits in one static pointer, so a second opening reuses a live window and
 * sets its mode, type and permission again before InitForm.
 */
#include "stock/tallybook/TallybookLoader.h"
#include "stock/tallybook/FormBillTallybook.h"
#include "stock/ExportUnit.h"
#include "stock/ProgramMain.h"
#include <QApplication>
#include <QPointer>

namespace stock::tallybook {

namespace {

// The window of the program (frmBillTallybook): created once, gone when closed.
QPointer<TfrmBillTallybook> &formVariable()
{
    // QPointer turns null when the window is destroyed, which makes OpenWindow create a new one.
    static QPointer<TfrmBillTallybook> frmBillTallybook;
    return frmBillTallybook;
}

} // namespace

QString BillTypeRefusal(int BillType)
{
    return BillType < 0 || BillType > 2 ? QStringLiteral("参数错误：盘点类别无效！") : QString();
}

TfrmBillTallybook *OpenWindow(int BillType, int PermissionMode, bool modal)
{
    QPointer<TfrmBillTallybook> &window = formVariable();
    if (!window)
        window = new TfrmBillTallybook;
    if (!modal && HostForm) {
        HostForm->ChildForm = window.data();
        if (HostForm->ClientPanel)
            window->setParent(HostForm->ClientPanel, Qt::Widget);
    }
    window->EditMode = 5;
    window->BillType = BillType;
    window->PermissionMode = PermissionMode;
    window->InitForm();
    if (modal)
        window->exec();
    else
        window->show();
    return window.data();
}

void ShowModalWindow(QString &ErrMsg, int BillType, int PermissionMode)
{
    // An accepted type also clears any old text in ErrMsg.
    ErrMsg = BillTypeRefusal(BillType);
    if (!ErrMsg.isEmpty())
        return;
    RunLoader(ErrMsg, kLoaderPrefix, [&] { OpenWindow(BillType, PermissionMode, true); });
}

} // namespace stock::tallybook
