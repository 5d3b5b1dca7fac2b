// New, modify, cancel, the checks before saving or approving, and the save.
#include "stock/FormBillBase.h"
#include "db/RetriedTransaction.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "ui/Application.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTimeEdit>

namespace stock {

namespace {

// Thrown inside the save's transaction when the stored bill changed meanwhile.
struct SaveRefused {
    // The message for the user, returned by SaveBill() as it stands. The type is not a
    // std::exception, so it needs its own handler and gets no saveError text in front.
    QString text;
};

} // namespace

// Empties the window by loading a bill without a number, then fills in the defaults. The steps
// that can fail come before SetEditMode(0), so a failure leaves the edit mode unchanged.
void TfrmBillBase::btnAppendClick()
{
    if (!AppendPreconditions())
        return;
    BillNo.clear();
    QString error = LoadBill(BillNo);
    if (!error.isEmpty())
        AppMessage.ShowInfo(error);
    // This number is for display until the save: SaveBill() asks again with takeCategory inside
    // its transaction and replaces BillNo with the answer.
    SysData->GetSerialNo(m_kind.peekCategory, 0, BillNo, error);
    if (!error.isEmpty()) {
        AppMessage.ShowInfo(error);
        return;
    }
    if (!PrepareNewBill())
        return;
    QDateTime now;
    try {
        now = SysData->ServerDateTime();
    } catch (const std::exception &) {
        // The number just fetched is dropped, since no new bill was opened for it.
        BillNo.clear();
        AppMessage.ShowInfo(m_kind.loadError + ui::currentExceptionText());
        return;
    }
    // Mode 0 is a new bill: writeHeader() inserts for it and updates for the others.
    SetEditMode(0);
    edtDjhm->setText(BillNo);
    edtZdr->setText(UserInfo.YongHuXM);
    edtZdrq->setText(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    edtKfzg->setText(StoreRoom.KuFangZGMC);
    selectComboValue(cboStoreRoom, StoreRoom.KuFangBM);
    selectComboValue(cboBillType, QString::number(BillType));
    selectComboValue(cboPerson, UserInfo.YongHuBM);
    dtpPersonDate->setDate(now.date());
    dtpPersonTime->setTime(now.time());
    SetNewDefaults();
    if (QWidget *focus = EditFocus(0))
        focus->setFocus();
    // Reset last, so that the defaults filled in above do not count as changes by the user.
    Modified = false;
}

void TfrmBillBase::btnModifyClick()
{
    if (BillNo.isEmpty()) {
        AppMessage.ShowInfo(QStringLiteral("请先选择需要修改的单据！"));
        return;
    }
    // This is the state in the list, which may be older than the stored one; ValidateBill() reads
    // the database again before a save.
    const int state = listState();
    if (m_kind.approvedStates.contains(state)) {
        AppMessage.ShowInfo(QStringLiteral("单据【%1】已经审核，不能修改！").arg(BillNo));
        return;
    }
    if (state == 1) {
        AppMessage.ShowInfo(QStringLiteral("单据【%1】已经作废，不能修改！").arg(BillNo));
        return;
    }
    SetEditMode(1);
    if (QWidget *focus = EditFocus(1))
        focus->setFocus();
    Modified = false;
}

void TfrmBillBase::btnCancelClick()
{
    // A new bill's number is not in the list yet, so the window returns to the list's current row.
    // In other modes BillNo stays and the search finds the same bill again.
    if (EditMode == 0)
        BillNo = listHasRows() ? QryBillList->asString(m_kind.numberColumn) : QString();
    // Must come before the search, whose scroll handler would otherwise ask whether to save the
    // changes being cancelled.
    Modified = false;
    btnSearchClick();
}

void TfrmBillBase::btnSaveClick()
{
    const QString error = SaveBill();
    if (!error.isEmpty()) {
        AppMessage.ShowInfo(error);
        return;
    }
    AppMessage.ShowInfo(QStringLiteral("单据【%1】保存成功！").arg(BillNo));
    // Cleared before the search for the same reason as in btnCancelClick(): the reload must not
    // ask about lines just saved.
    Modified = false;
    btnSearchClick();
}

// Reads the bill afresh and returns why it may not be changed, or an empty text if it may. A
// carried-forward period is reported before approval, and approval before voiding, so a bill that
// is both carried forward and approved gets the first message.
QString TfrmBillBase::storedStateRefusal()
{
    const QVariantList stored = readStoredHeader(*SysData->Connection);
    if (stored.isEmpty())
        return QStringLiteral("单据【%1】不存在，不能保存或审核！").arg(BillNo);
    db::Dataset &query = *SysData->Query;
    TSysDataModule::RunSQL(query, TSelectStatement(QStringLiteral("select * from %1 where %2 = ?")
                                                       .arg(m_kind.headerTable, m_kind.numberColumn),
                                                   {BillNo}));
    const QString period = query.asString(QStringLiteral("QiJianBM"));
    const int state = query.asInteger(QStringLiteral("DanJuZT"));
    query.close();
    // A single space means not carried forward; writeHeader() stores that value.
    if (period != QLatin1String(" "))
        return QStringLiteral("单据【%1】已经结转，不能保存或审核！").arg(BillNo);
    if (m_kind.approvedStates.contains(state))
        return QStringLiteral("单据【%1】已经审核，不能保存或审核！").arg(BillNo);
    if (state == 1)
        return QStringLiteral("单据【%1】已经作废，不能保存或审核！").arg(BillNo);
    return {};
}

// Runs the checks in a fixed order and returns the first message, or an empty text when the bill
// can be saved. It also changes the lines: those without a ShangPinBM are removed, and stay
// removed if a later check refuses.
QString TfrmBillBase::ValidateBill()
{
    // The value typed last, still open in its cell or refused on the way to
    // the button, comes first: it is what the keeper did last.
    const QString typed = postOpenCell();
    if (!typed.isEmpty())
        return typed;
    try {
        // These modes work on a bill that is already stored. A new one has no row yet and would be
        // refused as missing.
        if (EditMode == 1 || EditMode == 4) {
            const QString refusal = storedStateRefusal();
            if (!refusal.isEmpty())
                return refusal;
        }
    } catch (const std::exception &) {
        return m_kind.loadError + ui::currentExceptionText();
    }
    const QString header = CheckHeader();
    if (!header.isEmpty())
        return header;
    dbgBillDetail->setUpdatesEnabled(false);
    // Goes from the bottom up because a removal moves the later rows: taking out row 1 of 4 turns
    // rows 2 and 3 into 1 and 2, and both have been looked at by then.
    for (int row = QryBillDetail->count() - 1; row >= 0; --row) {
        if (QryBillDetail->text(row, QStringLiteral("ShangPinBM")).isEmpty())
            QryBillDetail->removeLine(row);
    }
    dbgBillDetail->setUpdatesEnabled(true);
    if (QryBillDetail->isEmpty())
        return QStringLiteral("未输入单据明细信息，不能保存或审核！");
    for (int row = 0; row < QryBillDetail->count(); ++row) {
        const QString line = CheckLine(row);
        if (!line.isEmpty()) {
            selectLine(row, QStringLiteral("ShangPinBM"));
            return line;
        }
    }
    // A second pass, so that lines are compared once they have all passed CheckLine().
    for (int row = 0; row < QryBillDetail->count(); ++row) {
        if (findDuplicateLine(row) < 0)
            continue;
        selectLine(row, QStringLiteral("ShangPinBM"));
        const QString name = QryBillDetail->text(row, QStringLiteral("ShangPinMC"));
        // Both texts go in through one arg() call, so a %2 inside a product name is not taken for
        // a placeholder.
        return batchManaged() ? QStringLiteral("商品【%1】批号%2录入信息重复！")
                                    .arg(name, QryBillDetail->text(row, QStringLiteral("PiHao")))
                              : QStringLiteral("商品【%1】录入信息重复！").arg(name);
    }
    return CheckLinesAfterDuplicates();
}

// Validates, writes in one transaction and then brings the window's lines up to date. Returns an
// empty text on success. Mode 3 holds while it writes; a failure restores the earlier mode, while
// after success the caller's reload sets the next one.
QString TfrmBillBase::SaveBill()
{
    const QString invalid = ValidateBill();
    if (!invalid.isEmpty())
        return invalid;
    const int remembered = EditMode;
    SetEditMode(3);
    const QString peeked = BillNo;
    db::Connection &conn = *SysData->Connection;
    try {
        // A run of this body takes its own number and writes header and lines from the window, so
        // it needs nothing from a run that was undone.
        db::inRetriedTransaction(conn, [&] {
            if (remembered == 0) {
                QString number, error;
                SysData->GetSerialNo(m_kind.takeCategory, 1, number, error);
                if (!error.isEmpty())
                    throw SaveRefused{error};
                BillNo = number;
            }
            writeBill(conn, remembered);
        });
    } catch (const SaveRefused &refused) {
        // The window still shows the earlier number, so BillNo must go back to it along with the
        // mode.
        BillNo = peeked;
        SetEditMode(remembered);
        return refused.text;
    } catch (const TBillSaveRefusal &refused) {
        BillNo = peeked;
        SetEditMode(remembered);
        return refused.text;
    } catch (const std::exception &) {
        // The transaction is undone; the typed lines stay so the save can be tried again.
        const QString message = ui::currentExceptionText();
        BillNo = peeked;
        SetEditMode(remembered);
        return m_kind.saveError + message;
    }
    // Done after the transaction, so a failed save leaves the lines as typed. The order matters:
    // accept() has to record the new numbers.
    QryBillDetail->renumber(m_kind.numberColumn, BillNo);
    QryBillDetail->accept();
    return {};
}

void TfrmBillBase::writeBill(db::Connection &conn, int mode)
{
    if (mode == 1) {
        // Another workstation may have approved, voided or saved the bill since it was loaded here.
        const QVariantList stored = readStoredHeader(conn);
        // Compares the whole header row and the lines with what was loaded, so a change in one
        // field by someone else is enough to refuse the save.
        if (stored != m_loadedHeader
            || QryBillDetail->readStored(conn, m_kind.lineTable, m_kind.numberColumn, BillNo) != QryBillDetail->loadedRows()) {
            // The precise reason, such as approved or voided, is preferred; the general message is
            // for a bill that is still open but has different contents.
            const QString state = storedStateRefusal();
            throw SaveRefused{state.isEmpty()
                                  ? QStringLiteral("单据【%1】已经被其他用户修改，请重新查询后再修改！").arg(BillNo)
                                  : state};
        }
    }
    // The header goes first and SaveOwnWrites() last, so that the latter finds header and lines in
    // place within the same transaction.
    writeHeader(conn, mode);
    writeLines(conn);
    SaveOwnWrites(conn);
}

void TfrmBillBase::writeHeader(db::Connection &conn, int mode)
{
    QVariantMap columns;
    columns.insert(QStringLiteral("KuFangBM"), StoreRoom.KuFangBM);
    // Without a choice in the box the window's own BillType is stored.
    columns.insert(m_kind.typeColumn, cboBillType->currentIndex() >= 0 ? comboValue(cboBillType).toInt() : BillType);
    columns.insert(QStringLiteral("KuFangZG"), nullIfEmpty(StoreRoom.KuFangZG));
    columns.insert(m_kind.personColumn, nullIfEmpty(comboValue(cboPerson)));
    columns.insert(m_kind.personTimeColumn, dtpPersonDate->date().toString(QStringLiteral("yyyy-MM-dd")) + u' '
                                                + dtpPersonTime->time().toString(QStringLiteral("HH:mm:ss")));
    columns.insert(QStringLiteral("ShuoMing"), edtSm->text().trimmed());
    columns.insert(QStringLiteral("ZhiDanR"), UserInfo.YongHuBM);
    columns.insert(QStringLiteral("ZhiDanRQ"), SysData->ServerDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // A save leaves the bill open: no approver, state 0 and no period. The UPDATE below and
    // storedStateRefusal() rely on these values.
    columns.insert(QStringLiteral("ShenHeR"), QVariant());
    columns.insert(QStringLiteral("ShenHeRQ"), QVariant());
    columns.insert(QStringLiteral("DanJuZT"), 0);
    columns.insert(QStringLiteral("QiJianBM"), QStringLiteral(" "));
    // Called after the common columns are set, so a window can add its own or replace one of them.
    OwnHeaderColumns(columns);
    // Names and values are taken from the map in the same order, which keeps the nth mark and the
    // nth value together.
    QStringList names = columns.keys();
    QVariantList values;
    for (const QString &name : names)
        values << columns.value(name);
    if (mode == 0) {
        names.prepend(m_kind.numberColumn);
        values.prepend(BillNo);
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(m_kind.headerTable, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values);
        return;
    }
    QStringList assignments;
    for (const QString &name : names)
        assignments << name + QStringLiteral(" = ?");
    // The number goes last because its mark stands in the WHERE clause, after the assignments.
    values << BillNo;
    // The condition repeats the state check within the statement, so a bill that is approved,
    // voided or carried forward is not overwritten.
    const int written = conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND DanJuZT = 0 AND QiJianBM = ' '")
                                         .arg(m_kind.headerTable, assignments.join(QStringLiteral(", ")),
                                              m_kind.numberColumn),
                                     values);
    if (written != 1)
        throw SaveRefused{storedStateRefusal()};
}

void TfrmBillBase::writeLines(db::Connection &conn)
{
    // The stored lines are replaced by the window's, numbered 1..n.
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_kind.lineTable, m_kind.numberColumn), {BillNo});
    const TBillLineColumns &columns = QryBillDetail->columns();
    QStringList names;
    QStringList marks;
    for (const TBillLineColumn &c : columns) {
        // The value loop below skips calculated columns by the same test; if the two differed,
        // marks and values would no longer match.
        if (c.calculated)
            continue;
        names << c.field;
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(m_kind.lineTable, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // LineCount is row + 1 while SavedLineNumbers(row) runs. Three lines leave it at 4.
    LineCount = 1;
    for (int row = 0; row < QryBillDetail->count(); ++row) {
        const QVariantMap numbers = SavedLineNumbers(row);
        QVariantList values;
        for (const TBillLineColumn &c : columns) {
            if (c.calculated)
                continue;
            // The rows still hold the earlier number, or none, until renumber() runs after the
            // transaction, so BillNo is used here. Next come the values from SavedLineNumbers(),
            // then the row's own.
            if (c.field.compare(m_kind.numberColumn, Qt::CaseInsensitive) == 0)
                values << BillNo;
            else if (numbers.contains(c.field))
                values << numbers.value(c.field);
            else
                values << QryBillDetail->value(row, c.field);
        }
        conn.execute(insert, values);
        ++LineCount;
    }
}

} // namespace stock
