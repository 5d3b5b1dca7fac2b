#include "stock/FormBillBase.h"
#include "stock/FirstWindowSize.h"
#include "stock/FrozenColumn.h"
#include "stock/BillLinesFooter.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "ui/GuardedHandler.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace stock {

TfrmBillBase::TfrmBillBase(const TBillKind &kind, const TBillLineColumns &lineColumns, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      m_kind(kind)
{
    setWindowTitle(kind.caption.isEmpty() ? QStringLiteral("单据模版") : kind.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // The three data sets use SysData's connection.
    QryBillList = std::make_unique<db::Dataset>(SysData->Connection.get());
    QryBillInfo = std::make_unique<db::Dataset>(SysData->Connection.get());
    QryBillDetail = new TBillLines(this);
    QryBillDetail->setColumns(lineColumns);
    buildFrame();
    connectHandlers();
}

TfrmBillBase::~TfrmBillBase() = default;

QToolButton *TfrmBillBase::addToolButton(const QString &name, const QString &caption)
{
    auto *button = new QToolButton(tbControl);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumSize(60, 38);
    m_toolItems.insert(name, tbControl->addWidget(button));
    return button;
}

void TfrmBillBase::addToolSpacer(const QString &name)
{
    m_toolItems.insert(name, tbControl->addSeparator());
}

void TfrmBillBase::setToolItemVisible(const QString &name, bool visible)
{
    if (QAction *item = m_toolItems.value(name))
        item->setVisible(visible);
}

bool TfrmBillBase::toolItemVisible(const QString &name) const
{
    const QAction *item = m_toolItems.value(name);
    return item && item->isVisible();
}

void TfrmBillBase::buildFrame()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    tbControl = new QToolBar(this);
    tbControl->setObjectName(QStringLiteral("tbControl"));
    btnAppend = addToolButton(QStringLiteral("btnAppend"), QStringLiteral("新增"));
    btnModify = addToolButton(QStringLiteral("btnModify"), QStringLiteral("修改"));
    btnDelete = addToolButton(QStringLiteral("btnDelete"), QStringLiteral("作废"));
    addToolSpacer(QStringLiteral("rsSave"));
    btnSave = addToolButton(QStringLiteral("btnSave"), QStringLiteral("保存"));
    btnCancel = addToolButton(QStringLiteral("btnCancel"), QStringLiteral("取消"));
    addToolSpacer(QStringLiteral("rsCheck"));
    btnCheck = addToolButton(QStringLiteral("btnCheck"), QStringLiteral("审核"));
    addToolSpacer(QStringLiteral("rsSearch"));
    btnSearch = addToolButton(QStringLiteral("btnSearch"), QStringLiteral("查询"));
    addToolSpacer(QStringLiteral("rsPrint"));
    btnPrint = addToolButton(QStringLiteral("btnPrint"), QStringLiteral("打印"));
    btnPreview = addToolButton(QStringLiteral("btnPreview"), QStringLiteral("预览"));
    addToolSpacer(QStringLiteral("rsHelp"));
    btnHelp = addToolButton(QStringLiteral("btnHelp"), QStringLiteral("帮助"));
    btnExit = addToolButton(QStringLiteral("btnExit"), QStringLiteral("退出"));
    bar->addWidget(tbControl, 1);
    auto *navigation = new QToolBar(this);
    navigation->setObjectName(QStringLiteral("RzToolbar2"));
    auto addNavigation = [&](const QString &name, const QString &caption) {
        auto *button = new QToolButton(navigation);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(caption);
        m_toolItems.insert(name, navigation->addWidget(button));
        setToolItemVisible(name, false); // each window shows them
        return button;
    };
    btnFirst = addNavigation(QStringLiteral("btnFirst"), QStringLiteral("首张"));
    btnPrior = addNavigation(QStringLiteral("btnPrior"), QStringLiteral("上张"));
    btnNext = addNavigation(QStringLiteral("btnNext"), QStringLiteral("下张"));
    btnLast = addNavigation(QStringLiteral("btnLast"), QStringLiteral("末张"));
    bar->addWidget(navigation, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(bar);

    pgcBillMaster = new QTabWidget(this);
    tsBillSingle = new QWidget;
    tsBillList = new QWidget;
    pgcBillMaster->addTab(tsBillSingle, QStringLiteral("单据信息"));
    pgcBillMaster->addTab(tsBillList, QStringLiteral("单据列表"));
    layout->addWidget(pgcBillMaster);
    buildHeader();
    buildList();
    buildDetail();
    layout->addWidget(pgcBillDetail, 1);
    layout->addWidget(pnlBillFooter);
}

void TfrmBillBase::buildHeader()
{
    auto *single = new QVBoxLayout(tsBillSingle);
    pnlBillMaster = new QWidget(tsBillSingle);
    single->addWidget(pnlBillMaster);
    auto *grid = new QGridLayout(pnlBillMaster);
    lblBillTitle = new QLabel(QStringLiteral("单据标题"), pnlBillMaster);
    lblBillTitle->setAlignment(Qt::AlignCenter);
    lblBillTitle->setStyleSheet(QStringLiteral("font-family: 宋体; font-size: 24px; font-weight: bold;"));
    grid->addWidget(lblBillTitle, 0, 0, 1, 8);
    auto field = [&](int row, int column, const QString &caption, QWidget *editor) {
        auto *label = new QLabel(caption, pnlBillMaster);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(editor, row, column * 2 + 1);
        return label;
    };
    auto lineEdit = [&](const QString &name) {
        auto *edit = new QLineEdit(pnlBillMaster);
        edit->setObjectName(name);
        return edit;
    };
    edtDjhm = lineEdit(QStringLiteral("edtDjhm"));
    edtZdr = lineEdit(QStringLiteral("edtZdr"));
    edtZdrq = lineEdit(QStringLiteral("edtZdrq"));
    edtZt = lineEdit(QStringLiteral("edtZt"));
    lblDjhm = field(1, 0, QStringLiteral("单据号码:"), edtDjhm);
    lblDjhm->setObjectName(QStringLiteral("lblDjhm"));
    field(1, 1, QStringLiteral("制 单 人:"), edtZdr);
    field(1, 2, QStringLiteral("制单日期:"), edtZdrq);
    field(1, 3, QStringLiteral("状    态:"), edtZt);
    cboStoreRoom = new QComboBox(pnlBillMaster);
    cboBillType = new QComboBox(pnlBillMaster);
    cboPerson = new QComboBox(pnlBillMaster);
    dtpPersonDate = new QDateEdit(pnlBillMaster);
    dtpPersonDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpPersonTime = new QTimeEdit(pnlBillMaster);
    dtpPersonTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edtSm = lineEdit(QStringLiteral("edtSm"));
    edtSm->setMaxLength(255);
    lblStoreRoom = field(2, 0, QStringLiteral("库    位"), cboStoreRoom);
    lblBillType = field(2, 1, QStringLiteral("类    别"), cboBillType);
    lblPerson = field(2, 2, QStringLiteral("经 手 人"), cboPerson);
    auto *when = new QWidget(pnlBillMaster);
    auto *whenLayout = new QHBoxLayout(when);
    whenLayout->setContentsMargins(0, 0, 0, 0);
    whenLayout->addWidget(dtpPersonDate);
    whenLayout->addWidget(dtpPersonTime);
    lblPersonDate = field(2, 3, QStringLiteral("日    期"), when);
    lblSm = field(3, 0, QStringLiteral("说    明"), edtSm);
    grid->addWidget(edtSm, 3, 1, 1, 7);

    pnlBillFooter = new QWidget(this);
    pnlBillFooter->setFixedHeight(58);
    auto *footer = new QHBoxLayout(pnlBillFooter);
    edtKfzg = new QLineEdit(pnlBillFooter);
    edtShr = new QLineEdit(pnlBillFooter);
    edtShrq = new QLineEdit(pnlBillFooter);
    footer->addWidget(new QLabel(QStringLiteral("库房主管:"), pnlBillFooter));
    footer->addWidget(edtKfzg);
    footer->addWidget(new QLabel(QStringLiteral("审 核 人:"), pnlBillFooter));
    footer->addWidget(edtShr);
    footer->addWidget(new QLabel(QStringLiteral("审核日期:"), pnlBillFooter));
    footer->addWidget(edtShrq);
}

void TfrmBillBase::buildList()
{
    auto *list = new QVBoxLayout(tsBillList);
    pnlCondition = new QWidget(tsBillList);
    auto *conditions = new QHBoxLayout(pnlCondition);
    dtpQsrq = new QDateEdit(pnlCondition);
    dtpQsrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpJzrq = new QDateEdit(pnlCondition);
    dtpJzrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    cboDjzt = new QComboBox(pnlCondition);
    btnRefresh = new QPushButton(QStringLiteral("刷新(&R)"), pnlCondition);
    btnRefresh->setAutoDefault(false);
    conditions->addWidget(new QLabel(QStringLiteral("制单日期"), pnlCondition));
    conditions->addWidget(dtpQsrq);
    conditions->addWidget(dtpJzrq);
    conditions->addWidget(new QLabel(QStringLiteral("单据状态"), pnlCondition));
    conditions->addWidget(cboDjzt);
    conditions->addStretch();
    conditions->addWidget(btnRefresh);
    list->addWidget(pnlCondition);
    dbgBillList = new QTableView(tsBillList);
    dbgBillList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgBillList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgBillList->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgBillList->setWordWrap(false); // a cell's text on one line, elided when too long
    m_listModel = new db::DatasetModel(QryBillList.get(), this);
    dbgBillList->setModel(m_listModel);
    new TFrozenColumn(dbgBillList);
    list->addWidget(dbgBillList, 1);
}

void TfrmBillBase::buildDetail()
{
    pgcBillDetail = new QTabWidget(this);
    pgcBillDetail->setTabPosition(QTabWidget::South);
    tsBillDetail = new QWidget;
    pgcBillDetail->addTab(tsBillDetail, QStringLiteral("单据明细"));
    pgcBillDetail->tabBar()->hide();
    auto *detail = new QVBoxLayout(tsBillDetail);
    dbgBillDetail = new QTableView(tsBillDetail);
    dbgBillDetail->setModel(QryBillDetail);
    dbgBillDetail->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgBillDetail->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgBillDetail->setWordWrap(false);
    dbgBillDetail->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
    // Alternate rows in the system's 3D light colour.
    dbgBillDetail->setAlternatingRowColors(true);
    QPalette rows = dbgBillDetail->palette();
    rows.setColor(QPalette::AlternateBase, QColor(0xE3, 0xE3, 0xE3));
    dbgBillDetail->setPalette(rows);
    const QList<int> visible = QryBillDetail->visibleColumns();
    for (int i = 0; i < visible.size(); ++i)
        dbgBillDetail->setColumnWidth(i, QryBillDetail->columns().at(visible.at(i)).width);
    m_detailFooter = new TBillLinesFooter(dbgBillDetail, QryBillDetail, tsBillDetail);
    new TFrozenColumn(dbgBillDetail);
    new TFrozenColumn(m_detailFooter);
    detail->setSpacing(0);
    detail->addWidget(dbgBillDetail);
    detail->addWidget(m_detailFooter);
    pmuDetail = new QMenu(this);
    mnuAddDetail = pmuDetail->addAction(QStringLiteral("增加"));
    mnuAddDetail->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    mnuDelDetail = pmuDetail->addAction(QStringLiteral("删除"));
    mnuDelDetail->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    dbgBillDetail->installEventFilter(this);
}

QString TfrmBillBase::detailFooterText(const QString &field)
{
    return m_detailFooter->textOf(field);
}

void TfrmBillBase::connectHandlers()
{
    ui::connectGuarded(btnAppend, &QToolButton::clicked, this, &TfrmBillBase::btnAppendClick);
    ui::connectGuarded(btnModify, &QToolButton::clicked, this, &TfrmBillBase::btnModifyClick);
    ui::connectGuarded(btnDelete, &QToolButton::clicked, this, &TfrmBillBase::btnDeleteClick);
    ui::connectGuarded(btnSave, &QToolButton::clicked, this, &TfrmBillBase::btnSaveClick);
    ui::connectGuarded(btnCancel, &QToolButton::clicked, this, &TfrmBillBase::btnCancelClick);
    ui::connectGuarded(btnCheck, &QToolButton::clicked, this, &TfrmBillBase::btnCheckClick);
    ui::connectGuarded(btnSearch, &QToolButton::clicked, this, &TfrmBillBase::btnSearchClick);
    ui::connectGuarded(btnRefresh, &QPushButton::clicked, this, &TfrmBillBase::btnSearchClick);
    ui::connectGuarded(btnPrint, &QToolButton::clicked, this, &TfrmBillBase::btnPrintClick);
    ui::connectGuarded(btnPreview, &QToolButton::clicked, this, &TfrmBillBase::btnPreviewClick);
    connect(btnExit, &QToolButton::clicked, this, &QDialog::close);
    ui::connectGuarded(btnFirst, &QToolButton::clicked, this, &TfrmBillBase::btnFirstClick);
    ui::connectGuarded(btnPrior, &QToolButton::clicked, this, &TfrmBillBase::btnPriorClick);
    ui::connectGuarded(btnNext, &QToolButton::clicked, this, &TfrmBillBase::btnNextClick);
    ui::connectGuarded(btnLast, &QToolButton::clicked, this, &TfrmBillBase::btnLastClick);
    ui::connectGuarded(dbgBillList, &QTableView::doubleClicked, this, &TfrmBillBase::dbgBillListDblClick);
    ui::connectGuarded(dbgBillList->horizontalHeader(), &QHeaderView::sectionClicked, this,
                       &TfrmBillBase::dbgBillListTitleBtnClick);
    ui::connectGuarded(dbgBillDetail->horizontalHeader(), &QHeaderView::sectionClicked, this,
                       &TfrmBillBase::dbgBillDetailTitleBtnClick);
    ui::connectGuarded(dbgBillList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this](const QModelIndex &index) {
                           if (index.isValid() && index.row() != QryBillList->recNo() && index.row() < QryBillList->recordCount())
                               QryBillList->moveTo(index.row());
                       });
    QryBillList->onAfterScroll = [this](db::Dataset &) {
        if (m_scrollAttached)
            QryBillListAfterScroll();
    };
    connect(QryBillDetail, &TBillLines::linePosted, this, &TfrmBillBase::QryBillDetailAfterPost);
    connect(QryBillDetail, &TBillLines::cellRefused, this, &TfrmBillBase::cellRefused);
    // A right click reaches the grid's viewport, which asks the grid for its
    // menu (in viewport coordinates); the menu key reaches the event filter.
    connect(dbgBillDetail, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (EditMode < 2)
            pmuDetail->exec(dbgBillDetail->viewport()->mapToGlobal(at));
    });
    ui::connectGuarded(mnuAddDetail, &QAction::triggered, this, &TfrmBillBase::mnuAddDetailClick);
    ui::connectGuarded(mnuDelDetail, &QAction::triggered, this, &TfrmBillBase::mnuDelDetailClick);
    connect(cboPerson, &QComboBox::currentIndexChanged, this, &TfrmBillBase::headerChanged);
    connect(dtpPersonDate, &QDateEdit::dateChanged, this, &TfrmBillBase::headerChanged);
    connect(dtpPersonTime, &QTimeEdit::timeChanged, this, &TfrmBillBase::headerChanged);
    connect(edtSm, &QLineEdit::textChanged, this, &TfrmBillBase::headerChanged);
}

void TfrmBillBase::showEvent(QShowEvent *event)
{
    applyFirstWindowSize(*this);
    QDialog::showEvent(event);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmBillBase::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close a bill window past its unsaved-changes question.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmBillBase::headerChanged()
{
    if (EditMode < 2)
        Modified = true;
}

void TfrmBillBase::InitForm()
{
    ClearHeader();
    ClearImeNames();
    LoadLookups();
    SetEditMode(EditMode);
}

void TfrmBillBase::ClearHeader()
{
    for (QLineEdit *edit : pnlBillMaster->findChildren<QLineEdit *>())
        edit->clear();
    for (QLineEdit *edit : pnlBillFooter->findChildren<QLineEdit *>())
        edit->clear();
    for (QComboBox *combo : pnlBillMaster->findChildren<QComboBox *>())
        combo->setCurrentIndex(-1);
    const QDate none(2000, 1, 1);
    dtpPersonDate->setDate(none);
    dtpPersonTime->setTime(QTime(0, 0));
}

void TfrmBillBase::ClearImeNames()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QDateTimeEdit *>(w)
            || qobject_cast<QTableView *>(w))
            w->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
}

void TfrmBillBase::applyPermissionMode()
{
    const QStringList editing{QStringLiteral("btnAppend"), QStringLiteral("btnModify"), QStringLiteral("btnDelete"),
                              QStringLiteral("rsSave"),    QStringLiteral("btnSave"),   QStringLiteral("btnCancel"),
                              QStringLiteral("rsCheck")};
    switch (PermissionMode) {
    case 1:
        setToolItemVisible(QStringLiteral("rsCheck"), false);
        setToolItemVisible(QStringLiteral("btnCheck"), false);
        break;
    case 3:
        setToolItemVisible(QStringLiteral("btnCheck"), false);
        setToolItemVisible(QStringLiteral("rsSearch"), false);
        [[fallthrough]];
    case 2:
        for (const QString &name : editing)
            setToolItemVisible(name, false);
        break;
    default:
        break;
    }
}

void TfrmBillBase::setHeaderEditable(bool editable)
{
    cboPerson->setEnabled(editable);
    dtpPersonDate->setReadOnly(!editable);
    dtpPersonTime->setReadOnly(!editable);
    edtSm->setReadOnly(!editable);
}

void TfrmBillBase::SetEditMode(int m)
{
    EditMode = quint8(m);
    for (QToolButton *b : {btnAppend, btnModify, btnDelete, btnSave, btnCancel, btnCheck, btnSearch, btnPrint,
                           btnPreview, btnFirst, btnPrior, btnNext, btnLast})
        b->setEnabled(false);
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (edit->parentWidget() == pnlBillMaster || edit->parentWidget() == pnlBillFooter)
            edit->setReadOnly(true);
    }
    for (QComboBox *combo : pnlBillMaster->findChildren<QComboBox *>())
        combo->setEnabled(false);
    setHeaderEditable(false);
    QryBillDetail->setEditable(false);
    dbgBillDetail->setContextMenuPolicy(Qt::NoContextMenu);
    dbgBillDetail->removeAction(mnuAddDetail);
    dbgBillDetail->removeAction(mnuDelDetail);
    pgcBillMaster->setTabEnabled(pgcBillMaster->indexOf(tsBillList), true);
    pgcBillDetail->setCurrentWidget(tsBillDetail);
    if (m == 0 || m == 1) {
        btnSave->setEnabled(true);
        btnCancel->setEnabled(true);
        setHeaderEditable(true);
        pgcBillMaster->setCurrentWidget(tsBillSingle);
        pgcBillMaster->setTabEnabled(pgcBillMaster->indexOf(tsBillList), false);
        QryBillDetail->setEditable(true);
        dbgBillDetail->addAction(mnuAddDetail);
        dbgBillDetail->addAction(mnuDelDetail);
        dbgBillDetail->setContextMenuPolicy(Qt::CustomContextMenu);
    } else if (m == 5) {
        for (QToolButton *b : {btnAppend, btnModify, btnDelete, btnCheck, btnSearch, btnPrint, btnPreview, btnFirst,
                               btnPrior, btnNext, btnLast})
            b->setEnabled(true);
    }
    ApplyEditMode(m);
}

void TfrmBillBase::showError(const QString &prefix, const QString &text)
{
    AppMessage.ShowInfo(prefix + text);
}

QVariant TfrmBillBase::nullIfEmpty(const QString &text) const
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

int TfrmBillBase::currentLine() const
{
    const QModelIndex index = dbgBillDetail->currentIndex();
    return index.isValid() ? index.row() : (QryBillDetail->isEmpty() ? -1 : 0);
}

void TfrmBillBase::selectLine(int row, const QString &field)
{
    const int column = int(QryBillDetail->visibleColumns().indexOf(QryBillDetail->columnOf(field)));
    dbgBillDetail->setCurrentIndex(QryBillDetail->index(row, qMax(column, 0)));
}

// Default hooks.
QString TfrmBillBase::LoadHeaderCombos() { return {}; }
QStringList TfrmBillBase::CounterpartConditions(QVariantList &) { return {}; }
void TfrmBillBase::ApplyEditMode(int) {}
void TfrmBillBase::ShowOwnHeader(const db::Dataset &) {}
bool TfrmBillBase::AppendPreconditions() { return true; }
bool TfrmBillBase::PrepareNewBill() { return true; }
QWidget *TfrmBillBase::EditFocus(int) { return cboPerson; }
QString TfrmBillBase::ChosenGoodsColumn() const { return QStringLiteral("ShangPinBM"); }
void TfrmBillBase::SetNewDefaults() {}
QString TfrmBillBase::CheckHeader() { return {}; }
QString TfrmBillBase::CheckLine(int) { return {}; }
void TfrmBillBase::OwnHeaderColumns(QVariantMap &) {}
void TfrmBillBase::SaveOwnWrites(db::Connection &) {}
bool TfrmBillBase::AskApprovalQuestions() { return true; }
QString TfrmBillBase::ReportTemplate() const { return m_kind.reportTemplate; }
void TfrmBillBase::SetNewLineDefaults(int) {}
void TfrmBillBase::FillChosenGoods(int, const db::Dataset &) {}
QString TfrmBillBase::QuantityField() const { return QStringLiteral("ShuLiang"); }
qint64 TfrmBillBase::MergeQuantity(const QVariant &stored) const { return stored.toLongLong(); }
QString TfrmBillBase::CheckLinesAfterDuplicates() { return {}; }
QVariantMap TfrmBillBase::SavedLineNumbers(int) { return {{QStringLiteral("MingXiXL"), LineCount}}; }

TSelectStatement TfrmBillBase::LinePrintStatement(const QString &number) const
{
    return TSelectStatement(QStringLiteral("select * from %1 where %2 = ? order by MingXiXL")
                                .arg(m_kind.linePrintView, m_kind.numberColumn),
                            {number});
}

} // namespace stock
