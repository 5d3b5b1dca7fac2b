// Approval through the database, void and restore, printing, closing the window.
#include "stock/FormBillBase.h"
#include "db/RetriedTransaction.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include "ui/Application.h"
#include "ui/GuardedHandler.h"
#include <QCloseEvent>
#include <QLineEdit>
#include <QToolButton>

namespace stock {

// Takes a bill through its last steps: approval by a stored procedure, void or restore by a
// conditional update, printing, and the question about unsaved changes on closing. Approval and
// void both check the bill's state in the list first, ask the user, write through SysData and then
// call btnSearchClick. When the database step fails they switch to edit mode 5 and show the error.
// No statement here writes an approved state; that is left to the procedure.
void TfrmBillBase::btnCheckClick()
{
    if (BillNo.isEmpty()) {
        AppMessage.ShowInfo(QStringLiteral("请先选择需要审核的单据！"));
        return;
    }
    const int state = listState();
    if (state == 1) {
        AppMessage.ShowInfo(QStringLiteral("单据【%1】已经作废，不能审核！").arg(BillNo));
        return;
    }
    if (m_kind.approvedStates.contains(state)) {
        AppMessage.ShowInfo(QStringLiteral("单据【%1】已经审核！").arg(BillNo));
        return;
    }
    // From here on the returns for a refusal or an error go through SetEditMode(5), so a new early
    // return needs it too.
    SetEditMode(4);
    const QString invalid = ValidateBill();
    if (!invalid.isEmpty()) {
        AppMessage.ShowInfo(invalid);
        SetEditMode(5);
        return;
    }
    try {
        // Approver and time are filled in before the question, so they stand in the window while
        // the user decides; decline empties them again. The time is for display: the procedure
        // gets the bill number and the user's code.
        edtShr->setText(UserInfo.YongHuXM);
        edtShrq->setText(SysData->ServerDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    } catch (const std::exception &) {
        SetEditMode(5);
        AppMessage.ShowInfo(QStringLiteral("单据【%1】审核出错！\r错误原因：").arg(BillNo) + ui::currentExceptionText());
        return;
    }
    const auto decline = [this] {
        edtShr->clear();
        edtShrq->clear();
        SetEditMode(5);
    };
    // Ask returns the Windows result minus one, so yes (6) arrives as 5. AskApprovalQuestions runs
    // only after that yes.
    if (AppMessage.Ask(QStringLiteral("您确定要审核【%1】单据吗？").arg(BillNo)) != 5 || !AskApprovalQuestions()) {
        decline();
        return;
    }
    try {
        db::StoredProc &proc = *SysData->Proc;
        proc.close();
        proc.setProcedureName(m_kind.approvalProcedure);
        proc.setParam(QStringLiteral("@DanJuHM"), BillNo);
        proc.setParam(QStringLiteral("@ShenHeRBM"), UserInfo.YongHuBM);
        proc.setParam(QStringLiteral("@ErrCode"), -1);
        proc.setParam(QStringLiteral("@ErrStr"), QVariant());
        proc.execProc();
        // Null is tested on its own because toInt would turn it into 0, the code for success.
        const QVariant code = proc.param(QStringLiteral("@ErrCode"));
        if (code.isNull() || code.toInt() != 0) {
            SetEditMode(5);
            AppMessage.ShowInfo(QStringLiteral("单据【%1】审核出错！\r错误代码: ").arg(BillNo) + code.toString()
                                + QStringLiteral("\r") + QStringLiteral("错误原因: ")
                                + proc.param(QStringLiteral("@ErrStr")).toString());
            return;
        }
        AppMessage.ShowInfo(QStringLiteral("单据【%1】审核成功！").arg(BillNo));
        btnSearchClick();
    } catch (const std::exception &) {
        SetEditMode(5);
        AppMessage.ShowInfo(QStringLiteral("单据【%1】审核出错！\r错误原因：").arg(BillNo) + ui::currentExceptionText());
    }
}

// One button voids and restores; its caption serves as the verb in the messages.
void TfrmBillBase::btnDeleteClick()
{
    const QString caption = btnDelete->text();
    if (BillNo.isEmpty()) {
        AppMessage.ShowInfo(QStringLiteral("请先选择需要") + caption + QStringLiteral("的单据！"));
        return;
    }
    const int state = listState();
    if (m_kind.approvedStates.contains(state)) {
        AppMessage.ShowInfo(QStringLiteral("单据【%1】已经审核，不能%2！").arg(BillNo, caption));
        return;
    }
    if (AppMessage.Ask(QStringLiteral("您确定要%1【%2】单据吗？").arg(caption, BillNo)) != 5)
        return;
    // State 1 (void) goes back to 0, any other state that got past the check above becomes 1.
    const int newState = QryBillList->asString(QStringLiteral("DanJuZT")) == QLatin1String("1") ? 0 : 1;
    const QString error = voidOrRestore(newState, caption);
    if (!error.isEmpty())
        AppMessage.ShowInfo(error);
}

// Returns the error text, empty on success, and leaves showing it to the caller.
QString TfrmBillBase::voidOrRestore(int newState, const QString &caption)
{
    SetEditMode(2);
    db::Connection &conn = *SysData->Connection;
    try {
        // The block may run more than once after a conflict; it sets a fixed state instead of
        // toggling, so a repeat gives the same result.
        db::inRetriedTransaction(conn, [&] {
            // A bill approved meanwhile by another workstation stays as it is.
            TSysDataModule::RunSQL(*SysData->Query,
                                   TSelectStatement(QStringLiteral("update %1 set DanJuZT = ? where %2 = ? "
                                                                   "and DanJuZT in (0, 1)")
                                                        .arg(m_kind.headerTable, m_kind.numberColumn),
                                                    {newState, BillNo}),
                                   false);
        });
    } catch (const std::exception &) {
        SetEditMode(5);
        return QStringLiteral("单据【%1】%2出错！\r错误原因：").arg(BillNo, caption) + ui::currentExceptionText();
    }
    btnSearchClick();
    return {};
}

// Mode 1 shows the preview, any other value prints. Without a current bill number nothing happens.
void TfrmBillBase::PrintReport(int mode)
{
    if (!listHasRows() || QryBillList->asString(m_kind.numberColumn).isEmpty())
        return;
    const QString number = QryBillList->asString(m_kind.numberColumn);
    try {
        SysData->PrintBill(TSelectStatement(QStringLiteral("select * from %1 where %2 = ?")
                                                .arg(m_kind.listView, m_kind.numberColumn),
                                            {number}),
                           LinePrintStatement(number),
                           ReportTemplate(), {}, mode == 1);
    } catch (const std::exception &) {
        AppMessage.ShowInfo(ui::currentExceptionText());
    }
}

void TfrmBillBase::closeEvent(QCloseEvent *event)
{
    ui::runGuarded([&] {
        if (Modified) {
            // Flags 35 are yes/no/cancel (3) plus the question icon (32). The mapped answers are 1
            // cancel, 5 yes and 6 no; no closes without saving.
            const int answer = AppMessage.ShowCustom(QStringLiteral("数据已经改变，是否保存？"), QStringLiteral("VQ提示"), 35);
            if (answer == 1) {
                event->ignore();
                return;
            }
            if (answer == 5) {
                const QString error = SaveBill();
                // A failed save keeps the window open, so the entries are not lost.
                if (!error.isEmpty()) {
                    AppMessage.ShowInfo(error);
                    event->ignore();
                    return;
                }
                Modified = false;
            }
        }
        QDialog::closeEvent(event);
    });
}

} // namespace stock
