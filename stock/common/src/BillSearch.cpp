// The bill windows' set-up, search, list navigation and loading of a bill.
#include "stock/FormBillBase.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "ui/Application.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>

namespace stock {

namespace {

// Voided bills (DanJuZT 1) are drawn in blue, the others in black.
class BillListDelegate : public QStyledItemDelegate {
public:
    BillListDelegate(const db::Dataset &list, QObject *parent) : QStyledItemDelegate(parent), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the model and must come first, or it could undo the
        // colour set below.
        QStyledItemDelegate::initStyleOption(option, index);
        // The row is checked against the dataset because the state is read from there, not through
        // the model index.
        const bool voided = m_list.isOpen() && index.row() < m_list.recordCount()
                            && m_list.valueAt(index.row(), QStringLiteral("DanJuZT")).toInt() == 1;
        option->palette.setColor(QPalette::Text, voided ? QColor(0, 0, 255) : QColor(0, 0, 0));
    }

private:
    // Not owned: the dataset must live as long as the grid uses this delegate.
    const db::Dataset &m_list;
};

} // namespace

// Sets up the window once and ends with the first search. The boxes and dates are filled before it
// because runSearch() reads them; an error on the way is shown and stops the set-up without a
// search.
void TfrmBillBase::LoadLookups()
{
    applyPermissionMode();
    const QString comboError = LoadHeaderCombos();
    if (!comboError.isEmpty()) {
        AppMessage.ShowInfo(comboError);
        return;
    }
    QString error;
    // The extra entry for all states stands first, and runSearch() sets no state condition for
    // index 0.
    SysData->FillCombo(cboDjzt,
                       TSelectStatement(QStringLiteral("select DaiMaBM, DaiMaMC from SR_Sys_PubCode where ShangJiBM = ? "
                                                       "and ZhuXiaoBZ =0 order by DaiMaBM"),
                                        {m_kind.stateList}),
                       QStringLiteral("DaiMaBM"), QStringLiteral("DaiMaMC"), true, QStringLiteral("全  部"), error);
    if (!error.isEmpty()) {
        AppMessage.ShowInfo(QStringLiteral("加载单据状态列表出错！\r错误原因：") + error);
        return;
    }
    cboDjzt->setCurrentIndex(0);
    try {
        // The server's date is used, so a wrong clock on the workstation does not shift the search
        // range.
        const QDate today = SysData->ServerDateTime().date();
        dtpQsrq->setDate(today);
        dtpJzrq->setDate(today);
    } catch (const std::exception &) {
        AppMessage.ShowInfo(m_kind.searchError + ui::currentExceptionText());
        return;
    }
    dbgBillList->setItemDelegate(new BillListDelegate(*QryBillList, dbgBillList));
    pgcBillMaster->setCurrentWidget(tsBillSingle);
    // Nothing has been typed yet; without this the first search could ask whether to save.
    Modified = false;
    btnSearchClick();
}

void TfrmBillBase::btnSearchClick()
{
    const QString error = runSearch();
    if (!error.isEmpty())
        AppMessage.ShowInfo(error);
}

// Builds the query from the filters, runs it and loads the bill the list ends up on. Conditions
// and parameters grow side by side, because the marks are filled in order of position.
QString TfrmBillBase::runSearch()
{
    QStringList conditions;
    QVariantList params;
    conditions << m_kind.typeColumn + QStringLiteral(" = ?");
    params << BillType;
    // Gets the parameter list to add its own values, so this call must stay between the type and
    // the date condition.
    conditions << CounterpartConditions(params);
    const QString start = dtpQsrq->text().trimmed();
    const QString end = dtpJzrq->text().trimmed();
    // The date range applies when both ends are filled in; with one of them empty there is no date
    // condition.
    if (!start.isEmpty() && !end.isEmpty()) {
        // Returns before the list is touched, so the earlier result stays on screen.
        if (dtpJzrq->date() < dtpQsrq->date())
            return QStringLiteral("开始日期不能大于结束日期！");
        // ZhiDanRQ is text 'yyyy-MM-dd HH:mm:ss': its first ten characters are its date.
        conditions << QStringLiteral("substr(ZhiDanRQ, 1, 10) between ? and ?");
        // Year, month and day with leading zeros sort as text in date order, which makes the
        // comparison of strings valid.
        params << dtpQsrq->date().toString(QStringLiteral("yyyy-MM-dd"))
               << dtpJzrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (cboDjzt->currentIndex() > 0) {
        conditions << QStringLiteral("DanJuZT = ?");
        params << comboValue(cboDjzt).toInt();
    }
    if (!StoreRoom.KuFangBM.isEmpty()) {
        conditions << QStringLiteral("KuFangBM = ?");
        params << StoreRoom.KuFangBM;
    }
    const QString sql = QStringLiteral("select * from ") + m_kind.listView + QStringLiteral(" where ")
                        + conditions.join(QStringLiteral(" and ")) + QStringLiteral(" order by ")
                        + m_kind.numberColumn;
    QString error;
    // Switched off while the query and locate() move the cursor; the handler is then called once
    // by hand when the final row is known.
    m_scrollAttached = false;
    dbgBillList->setUpdatesEnabled(false);
    try {
        TSysDataModule::RunSQL(*QryBillList, TSelectStatement(sql, params));
        if (!QryBillList->isEmpty()) {
            // Stays on the bill shown before if the new result contains it, otherwise goes to the
            // first row.
            if (BillNo.isEmpty()
                || !QryBillList->locate(m_kind.numberColumn, BillNo, db::Dataset::CaseInsensitive))
                QryBillList->first();
        }
    } catch (const std::exception &) {
        error = m_kind.searchError + ui::currentExceptionText();
    }
    m_scrollAttached = true;
    syncListSelection();
    // Runs after a failed search too, and returns at once if the list is not open.
    QryBillListAfterScroll();
    dbgBillList->setUpdatesEnabled(true);
    return error;
}

void TfrmBillBase::setListColumns(const QList<TBillListColumn> &columns)
{
    QList<db::DatasetModel::Column> shown;
    for (const TBillListColumn &c : columns)
        shown.append({c.field, c.title, QString(), c.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter});
    // The columns must exist in the model before their widths can be set below.
    m_listModel->setColumns(shown);
    for (int i = 0; i < columns.size(); ++i)
        dbgBillList->setColumnWidth(i, columns.at(i).width);
}

// Moves the grid's selection to the dataset's row. The selection signals are blocked so that this
// is not taken for a move by the user.
void TfrmBillBase::syncListSelection()
{
    const QSignalBlocker block(dbgBillList->selectionModel());
    if (QryBillList->isOpen() && QryBillList->recNo() >= 0)
        dbgBillList->setCurrentIndex(dbgBillList->model()->index(QryBillList->recNo(), 0));
    else
        dbgBillList->clearSelection();
}

bool TfrmBillBase::listHasRows() const
{
    return QryBillList->isOpen() && !QryBillList->isEmpty() && QryBillList->recNo() >= 0;
}

// Without a current row the answer is 0, the state of an open bill, so callers must check
// separately that a bill is chosen.
int TfrmBillBase::listState() const
{
    return listHasRows() ? QryBillList->asInteger(QStringLiteral("DanJuZT")) : 0;
}

// The button voids an open bill and restores a voided one, so its caption follows the state of the
// current row.
void TfrmBillBase::refreshDeleteCaption()
{
    btnDelete->setText(listHasRows() && QryBillList->asString(QStringLiteral("DanJuZT")) == QLatin1String("1")
                           ? QStringLiteral("恢复")
                           : QStringLiteral("作废"));
}

// Brings the window to the list's current bill, after asking about unsaved changes. Answer 1 keeps
// the window as it is, 5 saves first, and other answers go on and drop the changes when LoadBill()
// reads the stored bill.
void TfrmBillBase::QryBillListAfterScroll()
{
    if (!QryBillList->isOpen())
        return;
    if (Modified) {
        const int answer = AppMessage.ShowCustom(QStringLiteral("数据已经改变，是否保存？"), QStringLiteral("VQ提示"), 35);
        if (answer == 1)
            return;
        if (answer == 5) {
            // BillNo still names the bill being edited, although the list has moved on; it changes
            // further down. If the save fails, the typed contents remain.
            const QString error = SaveBill();
            if (!error.isEmpty()) {
                AppMessage.ShowInfo(error);
                return;
            }
        }
    }
    refreshDeleteCaption();
    BillNo = listHasRows() ? QryBillList->asString(m_kind.numberColumn) : QString();
    const QString error = LoadBill(BillNo);
    if (!error.isEmpty())
        AppMessage.ShowInfo(error);
    // Mode 5 is the state after a load, and the one in which dbgBillDetailTitleBtnClick() allows
    // sorting.
    SetEditMode(5);
    syncListSelection();
}

// Returns the header row as a plain list in table order, so that writeBill() can compare it whole
// with m_loadedHeader. It is empty when there is no number or no such bill.
QVariantList TfrmBillBase::readStoredHeader(db::Connection &conn) const
{
    QVariantList row;
    if (BillNo.isEmpty())
        return row;
    QSqlQuery q = conn.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(m_kind.headerTable, m_kind.numberColumn),
                             {BillNo});
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
    }
    return row;
}

// Fills the header fields from the list view and the lines from their table. The number must equal
// BillNo, because readStoredHeader() goes by BillNo. An unknown or empty number leaves a cleared
// window and is not an error.
QString TfrmBillBase::LoadBill(const QString &number)
{
    ClearHeader();
    try {
        QryBillInfo->close();
        TSysDataModule::RunSQL(*QryBillInfo,
                               TSelectStatement(QStringLiteral("select * from %1 where %2 = ?")
                                                    .arg(m_kind.listView, m_kind.numberColumn),
                                                {number}));
        if (!QryBillInfo->isEmpty()) {
            const db::Dataset &info = *QryBillInfo;
            edtDjhm->setText(info.asString(m_kind.numberColumn));
            edtZdr->setText(info.asString(QStringLiteral("ZhiDanRMC")));
            edtZdrq->setText(info.asString(QStringLiteral("ZhiDanRQ")));
            edtZt->setText(info.asString(QStringLiteral("DanJuZTMC")));
            selectComboValue(cboStoreRoom, info.asString(QStringLiteral("KuFangBM")));
            selectComboValue(cboBillType, info.asString(m_kind.typeColumn));
            selectComboValue(cboPerson, info.asString(m_kind.personColumn));
            const QDateTime when = QDateTime::fromString(info.asString(m_kind.personTimeColumn),
                                                         QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // If the text is not a valid time, the two fields keep what ClearHeader() left in
            // them.
            if (when.isValid()) {
                dtpPersonDate->setDate(when.date());
                dtpPersonTime->setTime(when.time());
            }
            edtSm->setText(info.asString(QStringLiteral("ShuoMing")));
            edtKfzg->setText(info.asString(QStringLiteral("KuFangZGMC")));
            edtShr->setText(info.asString(QStringLiteral("ShenHeRMC")));
            edtShrq->setText(info.asString(QStringLiteral("ShenHeRQ")));
            ShowOwnHeader(info);
        }
        QryBillInfo->close();
        dbgBillDetail->setUpdatesEnabled(false);
        QryBillDetail->load(*SysData->Connection, m_kind.lineTable, m_kind.numberColumn, number);
        // Taken from the header table, not from the view read above, because the check in
        // writeBill() reads that table as well.
        m_loadedHeader = readStoredHeader(*SysData->Connection);
        dbgBillDetail->setUpdatesEnabled(true);
        LineCount = QryBillDetail->count();
        // Cleared after the fields and lines are filled, so that loading does not count as a
        // change.
        Modified = false;
    } catch (const std::exception &) {
        // Repainting must be switched on again here, since the error may have come while it was
        // off.
        dbgBillDetail->setUpdatesEnabled(true);
        return m_kind.loadError + ui::currentExceptionText();
    }
    return {};
}

// Does nothing on the first row, so the click causes no needless reload or question about saving.
void TfrmBillBase::btnFirstClick()
{
    if (listHasRows() && QryBillList->recNo() > 0)
        QryBillList->first();
}

void TfrmBillBase::btnPriorClick()
{
    if (listHasRows() && QryBillList->recNo() > 0)
        QryBillList->prior();
}

void TfrmBillBase::btnNextClick()
{
    // recNo() counts from 0: of 5 rows the last is 4, so there is a next row up to 3.
    if (listHasRows() && QryBillList->recNo() < QryBillList->recordCount() - 1)
        QryBillList->next();
}

void TfrmBillBase::btnLastClick()
{
    if (listHasRows() && QryBillList->recNo() < QryBillList->recordCount() - 1)
        QryBillList->last();
}

// The scroll handler has loaded the bill by the time of the click, so it is enough to show its
// page.
void TfrmBillBase::dbgBillListDblClick()
{
    if (listHasRows())
        pgcBillMaster->setCurrentWidget(tsBillSingle);
}

void TfrmBillBase::dbgBillListTitleBtnClick(int column)
{
    if (!listHasRows())
        return;
    // Falls back on the dataset's own field order when the model names no field for this column.
    const QString field = m_listModel->fieldAt(column).isEmpty() ? QryBillList->fieldNames().value(column)
                                                                  : m_listModel->fieldAt(column);
    if (field.isEmpty())
        return;
    // The sort text equals the bare field only after an ascending sort, so clicks on one title
    // give ascending, descending, ascending.
    const bool ascending = QryBillList->sort() != field;
    // Sorting and locate() move the cursor, but the bill stays the same, so the scroll handler
    // must not load it again.
    m_scrollAttached = false;
    QryBillList->setSort(ascending ? field : field + QStringLiteral(" DESC"));
    QryBillList->locate(m_kind.numberColumn, BillNo, db::Dataset::CaseInsensitive);
    m_scrollAttached = true;
    syncListSelection();
}

// Sorting is limited to mode 5 because a save writes the lines in their present order: a sort
// during editing would change the stored numbering.
void TfrmBillBase::dbgBillDetailTitleBtnClick(int column)
{
    if (EditMode != 5)
        return;
    // Read before the indicator is changed below. Another column, or this one in descending order,
    // gives ascending; a second click on an ascending column gives descending.
    const bool ascending = dbgBillDetail->horizontalHeader()->sortIndicatorSection() != column
                           || dbgBillDetail->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
    dbgBillDetail->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    QryBillDetail->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

} // namespace stock
