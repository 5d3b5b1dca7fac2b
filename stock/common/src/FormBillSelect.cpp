/*
 * Shows a modal list of bills, narrows it by a typed prefix and hands back the key of the chosen
 * one. ShowBillSelect drives it: it builds the dialog, has InitList define the columns and run the
 * query, and then waits in exec. The current record of QryBillList is the state that ties the
 * parts together: selecting a grid row moves it, searching resets it, and chooseCurrent reads the
 * key from it. InitList has to run before exec, because the constructor neither opens the dataset
 * nor sets columns.
 */
#include "stock/FormBillSelect.h"
#include "stock/LatinInput.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "ui/Application.h"
#include "ui/GuardedHandler.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {

namespace {

// Maps the column's alignment code to Qt: 1 is right, 2 is centred, and any other value falls back
// to left, so an unknown code is not an error.
Qt::Alignment alignmentOf(qint32 alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// SysData must already exist, since its connection is taken here for the dataset.
TfrmBillSelect::TfrmBillSelect(const TSelectStatement &select, const QString &keyField, const TGridColumns &columns,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      QryBillList(std::make_unique<db::Dataset>(SysData->Connection.get())),
      m_select(select),
      m_keyField(keyField),
      m_columns(columns)
{
    setWindowTitle(QStringLiteral("单据选择"));
    setObjectName(QStringLiteral("frmBillSelect"));
    resize(550, 352);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    lblDjhm = new QLabel(QStringLiteral("单据号码:"), this);
    edtDjhm = new QLineEdit(this);
    KeepLatinInput(edtDjhm);
    edtDjhm->setMinimumWidth(380);
    btnSearch = new QPushButton(QStringLiteral("查询(&S)"), this);
    top->addWidget(lblDjhm);
    top->addWidget(edtDjhm, 1);
    top->addWidget(btnSearch);
    layout->addLayout(top);
    dbgBillList = new QTableView(this);
    dbgBillList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgBillList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgBillList->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgBillList->setWordWrap(false);
    dbgBillList->setStyleSheet(QStringLiteral("QTableView { background: #FFFFF0; }"));
    layout->addWidget(dbgBillList, 1);
    auto *bottom = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    bottom->addStretch();
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);
    m_model = new db::DatasetModel(QryBillList.get(), this);
    dbgBillList->setModel(m_model);

    ui::connectGuarded(btnSearch, &QPushButton::clicked, this, &TfrmBillSelect::btnSearchClick);
    ui::connectGuarded(btnOk, &QPushButton::clicked, this, &TfrmBillSelect::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui::connectGuarded(dbgBillList, &QTableView::doubleClicked, this, &TfrmBillSelect::dbgBillListDblClick);
    // Keeps the dataset's current record on the selected row, which is what chooseCurrent relies
    // on. The connection comes after setModel because that call gives the view a new selection
    // model. The row test drops an index that lies beyond the records visible at that moment.
    ui::connectGuarded(dbgBillList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this](const QModelIndex &index) {
                           if (index.isValid() && index.row() < QryBillList->recordCount())
                               QryBillList->moveTo(index.row());
                       });
}

TfrmBillSelect::~TfrmBillSelect() = default;

// A failed query is reported here and not passed on, so the dialog still opens afterwards.
void TfrmBillSelect::InitList()
{
    QList<db::DatasetModel::Column> columns;
    for (const TGridColumn &c : m_columns)
        columns.append({c.FieldName, c.Title, QString(), alignmentOf(c.Alignment)});
    m_model->setColumns(columns);
    dbgBillList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Widths follow setColumns, since a width can be set only on a column that the model already
    // has.
    for (int i = 0; i < m_columns.size(); ++i)
        dbgBillList->setColumnWidth(i, m_columns.at(i).Width);
    // Painting is off while the rows load. The catch below lets control reach the line that turns
    // it on again after a failed query.
    dbgBillList->setUpdatesEnabled(false);
    try {
        TSysDataModule::RunSQL(*QryBillList, m_select);
        QryBillList->first();
    } catch (const std::exception &) {
        AppMessage.ShowInfo(QStringLiteral("取单据列表信息出错！\r错误原因：") + ui::currentExceptionText());
    }
    dbgBillList->setUpdatesEnabled(true);
    // A negative record number means there is no current record, so nothing is selected.
    if (QryBillList->recNo() >= 0)
        dbgBillList->selectRow(QryBillList->recNo());
}

// Narrows the loaded rows without querying again. The match is a prefix and ignores case: "ck00"
// keeps "CK0012" but not "XCK001". Blank text brings back the full list.
void TfrmBillSelect::btnSearchClick()
{
    if (!QryBillList->isOpen())
        return;
    QryBillList->clearFilter();
    const QString prefix = edtDjhm->text().trimmed();
    if (!prefix.isEmpty()) {
        const QString field = m_keyField;
        // Prefix and field are captured by value, so the predicate stays valid after this method
        // returns.
        QryBillList->setFilter([prefix, field](const db::Dataset &ds, int raw) {
            return ds.rawValue(raw, field).toString().startsWith(prefix, Qt::CaseInsensitive);
        });
    }
    // The filter changes which records are visible, so the position starts over at the first
    // match, if there is one.
    QryBillList->first();
    if (QryBillList->recNo() >= 0)
        dbgBillList->selectRow(QryBillList->recNo());
}

// Stores the key and closes the dialog, or returns false and leaves it open. An empty key counts
// as no choice, so a dialog accepted here has a non-empty m_key.
bool TfrmBillSelect::chooseCurrent()
{
    if (!QryBillList->isOpen() || QryBillList->isEmpty() || QryBillList->recNo() < 0)
        return false;
    const QString key = QryBillList->asString(m_keyField);
    if (key.isEmpty())
        return false;
    m_key = key;
    accept();
    return true;
}

void TfrmBillSelect::btnOkClick()
{
    if (!chooseCurrent())
        AppMessage.ShowInfo(QStringLiteral("请先选定需要操作的单据！"));
}

// Ignores the result on purpose of staying quiet: without a usable row a double click does
// nothing, while the OK button shows a message.
void TfrmBillSelect::dbgBillListDblClick()
{
    chooseCurrent();
}

// Check ErrorText first: after an exception cancelled is still false and key is empty, which would
// otherwise look like a choice.
void ShowBillSelect(const TSelectStatement &select, const QString &caption, const QString &keyLabel,
                    const QString &keyField, const TGridColumns &columns, QString &key, bool &cancelled,
                    QString &ErrorText)
{
    ErrorText.clear();
    cancelled = false;
    key.clear();
    try {
        TfrmBillSelect form(select, keyField, columns, QApplication::activeWindow());
        form.setWindowTitle(caption);
        form.lblDjhm->setText(keyLabel);
        form.InitList();
        // Closing the window by its frame also ends in Rejected and so counts as cancelled.
        cancelled = form.exec() != QDialog::Accepted;
        if (!cancelled)
            key = form.chosenKey();
    } catch (const std::exception &) {
        ErrorText = QStringLiteral("加载单据选择窗口出错: ") + ui::currentExceptionText();
    }
}

} // namespace stock
