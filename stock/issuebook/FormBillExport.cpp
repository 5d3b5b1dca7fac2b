// The stock-out window: kind, columns, header controls, set-up, edit modes,
// header checks and printing.
#include "stock/issuebook/FormBillExport.h"
#include "stock/LatinInput.h"
#include "stock/issuebook/ExportRules.h"
#include "stock/BillLinesFooter.h"
#include "stock/FrozenColumn.h"
#include "stock/ShareUnit.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "ui/Application.h"
#include "ui/GuardedHandler.h"
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QToolButton>

namespace stock::issuebook {

namespace {

using C = TBillLineColumn;

// Shared by both layouts, so that a bad quantity is refused in the same words whichever lines are
// being edited.
void setQuantityRefusals(TBillLineColumns &columns)
{
    SetCellRefusals(columns, QStringLiteral("ShuLiang"), QStringLiteral("输入的数量无效！"),
                    QStringLiteral("数量不能小于等于零！"));
}

// The layout for lines without batches. The retail amount is a calculated column, filled by the
// onCalcField handler set in the constructor from the price and the quantity.
TBillLineColumns plainColumns()
{
    TBillLineColumns columns{
        {QStringLiteral("ChuKuDH"), QStringLiteral("出库单号"), C::Text, 13, 0, false, false, false, 100},
        {QStringLiteral("MingXiXL"), QStringLiteral("序号"), C::Integer, 0, 0, false, false, false, 40},
        {QStringLiteral("ShangPinBM"), QStringLiteral("商品编码"), C::Text, 10, 0, false, false, true, 120},
        {QStringLiteral("ShangPinMC"), QStringLiteral("商品名称"), C::Text, 50, 0, false, false, true, 250},
        {QStringLiteral("DanWei"), QStringLiteral("单位"), C::Text, 10, 0, false, false, true, 50},
        {QStringLiteral("LingShouDJ"), QStringLiteral("零售价"), C::Decimal, 0, 4, false, false, true, 70},
        {QStringLiteral("ShuLiang"), QStringLiteral("数量"), C::Decimal, 0, 4, false, true, true, 60},
        AmountColumn(QStringLiteral("LingShouJE"), QStringLiteral("零售金额"), true),
        {QStringLiteral("BeiZhu"), QStringLiteral("备注"), C::Text, 255, 0, false, true, true, 347},
    };
    CentreLineColumns(columns, {QStringLiteral("DanWei")});
    SetLineFooters(columns, {QStringLiteral("ShuLiang"), QStringLiteral("LingShouJE")});
    setQuantityRefusals(columns);
    return columns;
}

// Batch and expiry show only in a batch-managed warehouse, the cost only where costs are kept.
TBillLineColumns batchColumns()
{
    // The warehouse settings are read once, when the columns are built by the constructor; a later
    // change to StoreRoom does not alter a window that is already open.
    const bool batches = StoreRoom.ChuKuFS != 0;
    const bool costs = StoreRoom.JiJiaFS != 0;
    // Hidden columns stay in the layout rather than being left out, so code can address them by
    // name in any warehouse. PiCiXL must remain here in particular, since batchKind recognises
    // this layout by it.
    TBillLineColumns columns{
        {QStringLiteral("ChuKuDH"), QStringLiteral("出库单号"), C::Text, 13, 0, false, false, false, 100},
        {QStringLiteral("MingXiXL"), QStringLiteral("序号"), C::Integer, 0, 0, false, false, false, 40},
        {QStringLiteral("PiCiXL"), QStringLiteral("批次序号"), C::Integer, 0, 0, false, false, false, 40},
        {QStringLiteral("ShangPinBM"), QStringLiteral("商品编码"), C::Text, 10, 0, false, false, true, 120},
        {QStringLiteral("ShangPinMC"), QStringLiteral("商品名称"), C::Text, 50, 0, false, false, true, 160},
        {QStringLiteral("DanWei"), QStringLiteral("单位"), C::Text, 10, 0, false, false, true, 50},
        {QStringLiteral("PiHao"), QStringLiteral("批号"), C::Text, 20, 0, false, true, batches, 103},
        {QStringLiteral("XiaoQi"), QStringLiteral("有效期"), C::Text, 10, 0, false, false, batches, 100},
        {QStringLiteral("CanKaoCBDJ"), QStringLiteral("参考成本价"), C::Decimal, 0, 4, false, false, false, 70},
        {QStringLiteral("ChuKuCBDJ"), QStringLiteral("成本价"), C::Decimal, 0, 4, false, true, costs, 70},
        {QStringLiteral("LingShouDJ"), QStringLiteral("零售价"), C::Decimal, 0, 4, false, false, true, 70},
        {QStringLiteral("ShuLiang"), QStringLiteral("数量"), C::Decimal, 0, 4, false, true, true, 60},
        AmountColumn(QStringLiteral("ChuKuCBJE"), QStringLiteral("成本金额"), costs),
        AmountColumn(QStringLiteral("LingShouJE"), QStringLiteral("零售金额"), true),
        {QStringLiteral("BeiZhu"), QStringLiteral("备注"), C::Text, 255, 0, false, true, true, 80},
        AmountColumn(QStringLiteral("CanKaoCBJE"), QStringLiteral("参考成本金额"), false),
    };
    CentreLineColumns(columns, {QStringLiteral("DanWei"), QStringLiteral("XiaoQi")});
    SetLineFooters(columns, {QStringLiteral("ShuLiang"), QStringLiteral("ChuKuCBJE"), QStringLiteral("LingShouJE")});
    setQuantityRefusals(columns);
    // The cost price gets its own refusal texts because it is typed here like the quantity, while
    // the plain layout has no cost column at all.
    SetCellRefusals(columns, QStringLiteral("ChuKuCBDJ"), QStringLiteral("输入的成本价无效！"),
                    QStringLiteral("成本价不能小于等于零！"));
    return columns;
}

// The bill list; the counterpart's title is its header label's.
QList<TBillListColumn> listColumns(const QString &counterpartTitle)
{
    // Called twice in a window's life: by the constructor with a default title, and by
    // LoadHeaderCombos once the real counterpart label is known.
    return {
        {QStringLiteral("ChuKuDH"), QStringLiteral("出库单号"), 100},
        {QStringLiteral("KuFangMC"), QStringLiteral("出库库位"), 150},
        {QStringLiteral("ChuKuLBMC"), QStringLiteral("出库类别"), 85},
        {QStringLiteral("RuKuDWMC"), counterpartTitle, 150},
        {QStringLiteral("LaiYuanDH"), QStringLiteral("来源单号"), 100},
        {QStringLiteral("ChuKuRMC"), QStringLiteral("出库人"), 80},
        {QStringLiteral("ChuKuRQ"), QStringLiteral("出库日期"), 120, true},
        {QStringLiteral("ShuoMing"), QStringLiteral("说明"), 200},
        {QStringLiteral("ZhiDanRMC"), QStringLiteral("制单人"), 80},
        {QStringLiteral("ZhiDanRQ"), QStringLiteral("制单日期"), 120, true},
        {QStringLiteral("KuFangZGMC"), QStringLiteral("库房主管"), 80},
        {QStringLiteral("ShenHeRMC"), QStringLiteral("审核人"), 80},
        {QStringLiteral("ShenHeRQ"), QStringLiteral("审核日期"), 120, true},
        {QStringLiteral("DanJuZTMC"), QStringLiteral("单据状态"), 60, true},
        {QStringLiteral("QiJianMC"), QStringLiteral("期间"), 80, true},
    };
}

TBillKind exportKind(bool batchLines)
{
    // The header table, number column and approval procedure are the same for all stock-out bills.
    // Only the line table, its print view and the report template depend on batchLines, and those
    // three must stay matched to the columns the constructor passes alongside.
    TBillKind k;
    k.caption = QStringLiteral("商品出库");
    k.headerTable = QStringLiteral("SR_Export");
    k.listView = QStringLiteral("v_SR_Export");
    k.lineTable = batchLines ? QStringLiteral("SR_ExportDetailBatch") : QStringLiteral("SR_ExportDetail");
    k.linePrintView = batchLines ? QStringLiteral("v_SR_ExportDetailBatch") : QStringLiteral("v_SR_ExportDetail");
    k.numberColumn = QStringLiteral("ChuKuDH");
    k.typeColumn = QStringLiteral("ChuKuLB");
    k.typeNameColumn = QStringLiteral("ChuKuLBMC");
    k.personColumn = QStringLiteral("ChuKuR");
    k.personTimeColumn = QStringLiteral("ChuKuRQ");
    k.stateList = 11;
    k.peekCategory = 5;
    k.takeCategory = 5;
    k.approvalProcedure = QStringLiteral("sp_SR_ExportCheck");
    k.reportTemplate = batchLines ? QStringLiteral("商品批次出库单.fr3") : QStringLiteral("商品出库单.fr3");
    k.searchError = QStringLiteral("查询出库单据信息出错！\r错误原因：");
    k.loadError = QStringLiteral("取出库单据信息出错！\r错误原因：");
    k.saveError = QStringLiteral("保存出库单据信息出错！\r错误原因：");
    k.approvedStates = {2, 3};
    return k;
}

// The counterpart list of a warehouse kind and type, with its label; an
// empty statement when the type has none.
struct CounterpartList {
    // The two field names default to the warehouse columns, so only the supplier list has to give
    // its own. As the struct is filled by position, new members belong at the end.
    TSelectStatement select;
    QString label;
    QString failure;
    QString valueField = QStringLiteral("KuFangBM");
    QString textField = QStringLiteral("KuFangMC");
};

// Must agree with TakesCounterpart: a type that requires a counterpart but got an empty statement
// here would leave an empty list, and CounterpartRefusal would then block each save.
CounterpartList counterpartList(int kind, int type)
{
    const QString stores = QStringLiteral("加载入库库位列表出错！\r错误原因：");
    if (kind == 0 && type == kRequisition)
        return {TSelectStatement(QStringLiteral("select KuFangBM, KuFangMC from SR_Sys_StoreRoom where QiYongBZ = 1  "
                                                "and KuFangLB = 1 and ZhuXiaoBZ = 0 order by KuFangBM ")),
                QStringLiteral("入库库位"), stores};
    // Tested without the kind, because a transfer works alike for both: it goes to a warehouse of
    // the same kind, and the current one is excluded so that a bill cannot move goods to itself.
    if (type == kTransfer)
        return {TSelectStatement(QStringLiteral("select KuFangBM, KuFangMC from SR_Sys_StoreRoom where QiYongBZ = 1 "
                                                "and KuFangLB = ? and ZhuXiaoBZ = 0 and KuFangBM <> ? order by KuFangBM"),
                                 {kind, StoreRoom.KuFangBM}),
                QStringLiteral("入库库位"), stores};
    // A return from kind 0 goes to a supplier, whereas one from kind 1 goes back to a warehouse of
    // kind 0. The same combo box therefore holds supplier codes here and warehouse codes in the
    // other cases.
    if (kind == 0 && type == kReturn)
        return {TSelectStatement(QStringLiteral("select GongYingSBM, GongYingSMC from SR_Sys_Supplier  where ZhuXiaoBZ = 0 "
                                                "order by GongYingSBM")),
                QStringLiteral("供 应 商"), QStringLiteral("加载供应商列表出错！\r错误原因："), QStringLiteral("GongYingSBM"),
                QStringLiteral("GongYingSMC")};
    if (kind == 1 && type == kReturn)
        return {TSelectStatement(QStringLiteral("select KuFangBM, KuFangMC from SR_Sys_StoreRoom where QiYongBZ = 1  "
                                                "and KuFangLB = 0 and ZhuXiaoBZ = 0 order by KuFangBM ")),
                QStringLiteral("入库库位"), stores};
    return {};
}

} // namespace

// The window keeps two sets of lines: the base class edits QryBillDetail in the layout the type
// calls for, and m_otherLines shows the other layout read-only. The initialiser list uses the
// parameter because BillType gets its value only in the body.
TfrmBillExport::TfrmBillExport(int billType, QWidget *parent)
    : TfrmBillBase(exportKind(HasBatchLines(billType)), HasBatchLines(billType) ? batchColumns() : plainColumns(),
                   parent)
{
    BillType = billType;
    // Must exist with its columns before buildOwnControls runs, which attaches it to a grid and
    // takes the column widths from it. batchKind can be asked already, since the base constructor
    // has received the edited layout.
    m_otherLines = new TBillLines(this);
    m_otherLines->setColumns(batchKind() ? plainColumns() : batchColumns());
    buildOwnControls();
    setListColumns(listColumns(QStringLiteral("入库库位")));
    for (TBillLines *lines : {QryBillDetail, m_otherLines}) {
        // The pointer is captured by value, so each handler calculates from its own lines.
        // UnitPriceOf gives the price field that belongs to the amount asked for, which lets one
        // handler serve cost, reference and retail amounts.
        lines->onCalcField = [lines](int row, const QString &field) {
            return LineAmount(*lines, row, UnitPriceOf(field), QStringLiteral("ShuLiang"));
        };
    }
    // Set on the edited lines only; the others are never opened for typing.
    QryBillDetail->onBeforePost = [this](int, const QString &field, const QVariant &value) {
        return cellRefusal(field, value);
    };
}

bool TfrmBillExport::batchKind() const
{
    // Only batchColumns contains PiCiXL, so its presence tells which layout the base class is
    // editing. The answer is derived from the lines and needs no flag that could drift from them.
    return QryBillDetail->columnOf(QStringLiteral("PiCiXL")) >= 0;
}

// These six map "plain" and "batch" to the edited or the read-only side. Code that cares about the
// content of a page should go through them, as dbgBillDetail itself may be either one.
TBillLines *TfrmBillExport::plainLines() const { return batchKind() ? m_otherLines : QryBillDetail; }
TBillLines *TfrmBillExport::batchLines() const { return batchKind() ? QryBillDetail : m_otherLines; }
QTableView *TfrmBillExport::dbgBillDetailPlain() const { return batchKind() ? m_otherGrid : dbgBillDetail; }
QTableView *TfrmBillExport::dbgBillDetailBatch() const { return batchKind() ? dbgBillDetail : m_otherGrid; }
QWidget *TfrmBillExport::tsPlainDetail() const { return batchKind() ? m_otherPage : tsBillDetail; }
QWidget *TfrmBillExport::tsBatchDetail() const { return batchKind() ? tsBillDetail : m_otherPage; }

// The two sides have different footers: the base class answers for the edited lines, m_otherFooter
// for the read-only ones.
QString TfrmBillExport::plainFooterText(const QString &field)
{
    return batchKind() ? m_otherFooter->textOf(field) : detailFooterText(field);
}

QString TfrmBillExport::batchFooterText(const QString &field)
{
    return batchKind() ? detailFooterText(field) : m_otherFooter->textOf(field);
}

void TfrmBillExport::buildOwnControls()
{
    setWindowTitle(QStringLiteral("商品出库"));
    lblBillTitle->setText(QStringLiteral("商品出库单"));
    lblDjhm->setText(QStringLiteral("出库单号:"));
    // The shared base controls are renamed to this window's own names, so a lookup by object name
    // must use these.
    cboStoreRoom->setObjectName(QStringLiteral("cboCkkw"));
    cboBillType->setObjectName(QStringLiteral("cboCklb"));
    cboPerson->setObjectName(QStringLiteral("cboCkr"));
    dtpPersonDate->setObjectName(QStringLiteral("dtpCkrq"));
    dtpPersonTime->setObjectName(QStringLiteral("dtpCksj"));
    lblStoreRoom->setText(QStringLiteral("出库库位"));
    lblBillType->setText(QStringLiteral("出库类别"));
    lblPerson->setText(QStringLiteral("出 库 人"));
    lblPersonDate->setText(QStringLiteral("出库日期"));

    auto *grid = qobject_cast<QGridLayout *>(pnlBillMaster->layout());
    lblRkkw = new QLabel(QStringLiteral("入库单位"), pnlBillMaster);
    cboRkkw = new QComboBox(pnlBillMaster);
    cboRkkw->setObjectName(QStringLiteral("cboRkkw"));
    lblLydh = new QLabel(QStringLiteral("来源单号"), pnlBillMaster);
    edtLydh = new QLineEdit(pnlBillMaster);
    KeepLatinInput(edtLydh);
    edtLydh->setObjectName(QStringLiteral("edtLydh"));
    btnLydh = new QToolButton(pnlBillMaster);
    btnLydh->setText(QStringLiteral("..."));
    btnLydh->setObjectName(QStringLiteral("btnLydh"));
    auto *source = new QWidget(pnlBillMaster);
    auto *sourceLayout = new QHBoxLayout(source);
    sourceLayout->setContentsMargins(0, 0, 0, 0);
    sourceLayout->addWidget(edtLydh);
    sourceLayout->addWidget(btnLydh);
    // Read before anything is added, so that all four widgets land in one new row below the base
    // class's controls; calling rowCount for each would move on after the first.
    const int row = grid->rowCount();
    grid->addWidget(lblRkkw, row, 0);
    grid->addWidget(cboRkkw, row, 1);
    grid->addWidget(lblLydh, row, 2);
    grid->addWidget(source, row, 3);
    // The widget context limits the key to the source field, leaving Ctrl+Down free for the rest
    // of the window.
    auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Down")), edtLydh, nullptr, nullptr,
                                   Qt::WidgetShortcut);
    ui::connectGuarded(shortcut, &QShortcut::activated, this, &TfrmBillExport::edtLydhButtonClick);
    ui::connectGuarded(btnLydh, &QToolButton::clicked, this, &TfrmBillExport::edtLydhButtonClick);
    // Filling the header of a bill that is merely displayed also fires these signals; the mode
    // test keeps that from marking the bill as changed.
    const auto changed = [this] {
        if (EditMode < 2)
            Modified = true;
    };
    ui::connectGuarded(cboRkkw, &QComboBox::currentIndexChanged, this, changed);
    ui::connectGuarded(edtLydh, &QLineEdit::textChanged, this, changed);

    auto *conditions = qobject_cast<QHBoxLayout *>(pnlCondition->layout());
    lblRkkw2 = new QLabel(QStringLiteral("入库单位"), pnlCondition);
    cboRkkw2 = new QComboBox(pnlCondition);
    cboRkkw2->setObjectName(QStringLiteral("cboRkkw2"));
    // Both go in at position 0, so the combo box is inserted first and the label second, which
    // leaves the label in front.
    conditions->insertWidget(0, cboRkkw2);
    conditions->insertWidget(0, lblRkkw2);

    // Created without a parent; the tab widget takes ownership when the page is added further
    // down.
    m_otherPage = new QWidget;
    auto *otherLayout = new QVBoxLayout(m_otherPage);
    m_otherGrid = new QTableView(m_otherPage);
    m_otherGrid->setModel(m_otherLines);
    m_otherGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_otherGrid->setWordWrap(false);
    // The grid shows visible columns only, so its column i is entry visible.at(i) of the full
    // layout. With the first two hidden, grid column 0 takes its width from layout column 2.
    const QList<int> visible = m_otherLines->visibleColumns();
    for (int i = 0; i < visible.size(); ++i)
        m_otherGrid->setColumnWidth(i, m_otherLines->columns().at(visible.at(i)).width);
    m_otherFooter = new TBillLinesFooter(m_otherGrid, m_otherLines, m_otherPage);
    new TFrozenColumn(m_otherGrid);
    new TFrozenColumn(m_otherFooter);
    otherLayout->setSpacing(0);
    otherLayout->addWidget(m_otherGrid);
    otherLayout->addWidget(m_otherFooter);
    // The plain page stands on the left for both kinds, so it is inserted before the edited page
    // for a batch bill and added after it otherwise. The object names follow the content, not the
    // side, which is why dbgBillDetail is renamed in the batch case alone.
    if (batchKind()) {
        pgcBillDetail->setTabText(0, QStringLiteral("批次明细"));
        pgcBillDetail->insertTab(0, m_otherPage, QStringLiteral("单据明细"));
        dbgBillDetail->setObjectName(QStringLiteral("dbgBillDetailBatch"));
        m_otherGrid->setObjectName(QStringLiteral("dbgBillDetail"));
    } else {
        pgcBillDetail->addTab(m_otherPage, QStringLiteral("批次明细"));
        m_otherGrid->setObjectName(QStringLiteral("dbgBillDetailBatch"));
    }
    pgcBillDetail->tabBar()->show();
    // Comes last because for a batch bill the plain grid is m_otherGrid, which has to exist before
    // it can be connected.
    ui::connectGuarded(dbgBillDetailPlain(), &QTableView::doubleClicked, this, &TfrmBillExport::dbgBillDetailDblClick);
}

void TfrmBillExport::dbgBillDetailDblClick()
{
    // Outside new and modify: the batches the approval issued for the plain line.
    const TBillLines &plain = *plainLines();
    const TBillLines &batches = *batchLines();
    const int row = dbgBillDetailPlain()->currentIndex().row();
    // The row is -1 when the grid has no current cell, and text must not be asked for such a row.
    if (EditMode < 2 || plain.count() == 0 || batches.count() == 0 || row < 0)
        return;
    const QString code = plain.text(row, QStringLiteral("ShangPinBM"));
    // Row 0 is also the fallback, so if no batch matches the code the batch page still opens, at
    // its first line.
    int found = 0;
    for (int b = 0; b < batches.count(); ++b) {
        if (batches.text(b, QStringLiteral("ShangPinBM")).compare(code, Qt::CaseInsensitive) == 0) {
            found = b;
            break;
        }
    }
    pgcBillDetail->setCurrentWidget(tsBatchDetail());
    QTableView *grid = dbgBillDetailBatch();
    // Translates the layout column into a grid column, as hidden columns are not counted there. A
    // hidden column is looked up as -1, which the maximum turns into the first grid column.
    const int column = std::max(0, int(batches.visibleColumns().indexOf(batches.columnOf(QStringLiteral("ShangPinBM")))));
    grid->setCurrentIndex(grid->model()->index(found, column));
}

// Returns the first failure as a message and stops there, so later lists stay unfilled; an empty
// text means that all were loaded. The order matters inside: the search list is copied from
// cboRkkw, and the bill list takes its title from the label.
QString TfrmBillExport::LoadHeaderCombos()
{
    try {
        // Stock may be left unchecked only in kind 1 without batch management, and then only if
        // the setting allows it. The setting is asked last, so the call that can throw is made for
        // those warehouses alone.
        SkipStockCheck = StoreRoom.KuFangLB == 1 && StoreRoom.ChuKuFS == 0 && SysData->AllowNegativeSalesStock();
    } catch (const std::exception &) {
        return QStringLiteral("加载出库库位列表出错！\r错误原因：") + ui::currentExceptionText();
    }
    QString error;
    SysData->FillCombo(cboStoreRoom,
                       QStringLiteral("select KuFangBM, KuFangMC from SR_Sys_StoreRoom where QiYongBZ = 1 and ZhuXiaoBZ = 0 "),
                       QStringLiteral("KuFangBM"), QStringLiteral("KuFangMC"), false, QString(), error);
    if (!error.isEmpty())
        return QStringLiteral("加载出库库位列表出错！\r错误原因：") + error;
    SysData->FillCombo(cboBillType,
                       QStringLiteral("select DaiMaBM, DaiMaMC from SR_Sys_PubCode where ShangJiBM = 10 and ZhuXiaoBZ =0 "),
                       QStringLiteral("DaiMaBM"), QStringLiteral("DaiMaMC"), false, QString(), error);
    if (!error.isEmpty())
        return QStringLiteral("加载出库类别列表出错！\r错误原因：") + error;
    const int kind = StoreRoom.KuFangLB;
    if (kind != 0 && kind != 1)
        return QStringLiteral("库房类别无效！");
    if (BillType < 0 || BillType >= 6)
        return QStringLiteral("出库类别无效！");
    const CounterpartList list = counterpartList(kind, BillType);
    // Emptied even when no new list follows, since a type without counterparts must not keep
    // entries from an earlier load.
    cboRkkw->clear();
    cboRkkw2->clear();
    if (!list.select.sql.isEmpty()) {
        SysData->FillCombo(cboRkkw, list.select, list.valueField, list.textField, false, QString(), error);
        if (!error.isEmpty())
            return list.failure + error;
        lblRkkw->setText(list.label);
    }
    // The "all" entry must stay first: CounterpartConditions treats index 0 as no restriction.
    cboRkkw2->addItem(QStringLiteral("全  部"), QString());
    for (int i = 0; i < cboRkkw->count(); ++i)
        cboRkkw2->addItem(cboRkkw->itemText(i), cboRkkw->itemData(i));
    cboRkkw2->setCurrentIndex(0);
    lblRkkw2->setText(lblRkkw->text());
    // Set again because the constructor used a default title, while a return from kind 0, for
    // instance, needs the supplier label here.
    setListColumns(listColumns(lblRkkw->text()));
    SysData->FillCombo(cboPerson, QStringLiteral("select YongHuBM, YongHuXM from v_SR_Sys_User where ZhuXiaoBZ = 0 "),
                       QStringLiteral("YongHuBM"), QStringLiteral("YongHuXM"), false, QString(), error);
    if (!error.isEmpty())
        return QStringLiteral("加载出库人列表出错！\r错误原因：") + error;
    return {};
}

QStringList TfrmBillExport::CounterpartConditions(QVariantList &params)
{
    // Covers both the "all" entry at 0 and no selection at -1. The parameter is appended only
    // together with its condition, which keeps placeholders and values in step.
    if (cboRkkw2->currentIndex() <= 0)
        return {};
    params << comboValue(cboRkkw2);
    return {QStringLiteral("RuKuDW = ?")};
}

void TfrmBillExport::ApplyEditMode(int m)
{
    // Everything is locked first and then opened selectively, so a mode or type not named below
    // ends up read-only without a branch of its own.
    cboRkkw->setEnabled(false);
    edtLydh->setReadOnly(true);
    btnLydh->setEnabled(false);
    m_otherLines->setEditable(false);
    for (int i = 0; i < pgcBillDetail->count(); ++i)
        pgcBillDetail->setTabEnabled(i, true);
    if (m != 0 && m != 1)
        return;
    const int kind = StoreRoom.KuFangLB;
    // The same combinations for which requestChoice returns a statement; elsewhere the source
    // button would have nothing to offer.
    const bool fromRequest = (kind == 0 && (BillType == kRequisition || BillType == kTransfer))
                             || (kind == 1 && BillType == kTransfer);
    if (fromRequest) {
        // A new bill may choose freely, a modified one only while it has no source. A bill that
        // came from a request keeps the counterpart and number that the request gave it. As the
        // field's text is read here, a bill to be modified must already be shown.
        const bool open = m == 0 || edtLydh->text().trimmed().isEmpty();
        cboRkkw->setEnabled(open);
        edtLydh->setReadOnly(!open);
        btnLydh->setEnabled(open);
    } else if (BillType == kReturn) {
        // A return names a counterpart but has no source request, so the number field and its
        // button stay locked.
        cboRkkw->setEnabled(true);
    }
    // The edited page is brought to the front before the other is disabled, so the user is not
    // left on a page that cannot be used while editing.
    pgcBillDetail->setCurrentWidget(tsBillDetail);
    pgcBillDetail->setTabEnabled(pgcBillDetail->indexOf(m_otherPage), false);
}

void TfrmBillExport::ShowOwnHeader(const db::Dataset &info)
{
    selectComboValue(cboRkkw, info.asString(QStringLiteral("RuKuDW")));
    edtLydh->setText(info.asString(QStringLiteral("LaiYuanDH")));
    // Kept trimmed, as CheckHeader compares it with trimmed text; a stray space would otherwise
    // look like a newly picked request.
    m_loadedSource = edtLydh->text().trimmed();
    const QString number = info.asString(QStringLiteral("ChuKuDH"));
    // Loads the table opposite to the one being edited, the reverse of the choice exportKind makes
    // for the base class.
    m_otherLines->load(*SysData->Connection,
                       batchKind() ? QStringLiteral("SR_ExportDetail") : QStringLiteral("SR_ExportDetailBatch"),
                       QStringLiteral("ChuKuDH"), number);
    // For a batch bill this counts the edited lines, so those must be loaded by the time the
    // header is shown.
    BatchCount = batchLines()->count();
}

void TfrmBillExport::SetNewDefaults()
{
    cboRkkw->setCurrentIndex(-1);
    // m_loadedSource may still hold the previous bill's number, which does no harm: CheckHeader
    // does not compare against it in mode 0.
    edtLydh->clear();
    m_otherLines->load(*SysData->Connection, QStringLiteral("SR_ExportDetail"), QStringLiteral("ChuKuDH"), QString());
}

QWidget *TfrmBillExport::EditFocus(int mode)
{
    // The counterpart first where the bill names one, unless a modified bill
    // took it from its source request.
    const bool counterpart = TakesCounterpart(StoreRoom.KuFangLB, BillType)
                             && (mode == 0 || edtLydh->text().trimmed().isEmpty());
    // A modified bill with a source has its counterpart locked by ApplyEditMode, so the focus goes
    // to the person instead of a disabled box.
    return counterpart ? static_cast<QWidget *>(cboRkkw) : cboPerson;
}

// The issuing person is not a change of the bill.
bool TfrmBillExport::PersonChangeMarksModified() const { return false; }

// Returns the first refusal found, or an empty text. It also prepares the save: m_takesSource,
// which SaveOwnWrites relies on, is worked out here, after the checks on the store, type and
// counterpart have passed.
QString TfrmBillExport::CheckHeader()
{
    if (comboValue(cboStoreRoom).isEmpty())
        return QStringLiteral("出库库位不能为空！");
    if (comboValue(cboBillType).isEmpty())
        return QStringLiteral("出库类别不能为空！");
    const QString counterpart = CounterpartRefusal(StoreRoom.KuFangLB, BillType, !comboValue(cboRkkw).isEmpty());
    if (!counterpart.isEmpty())
        return counterpart;
    const QString source = edtLydh->text().trimmed();
    // A request picked for a new bill, or for a modified one that had none,
    // is checked again and consumed by the save: one request feeds one bill.
    m_takesSource = !source.isEmpty() && (EditMode == 0 || source != m_loadedSource)
                    && (BillType == kTransfer || (BillType == kRequisition && StoreRoom.KuFangLB == 0));
    // This early look gives a clear message before anything is written, but it does not reserve
    // the request. The conditional update in SaveOwnWrites settles who gets it.
    if (m_takesSource)
        return requestRefusal(source, QString());
    return {};
}

void TfrmBillExport::OwnHeaderColumns(QVariantMap &columns)
{
    columns.insert(QStringLiteral("ChuKuLB"), BillType);
    // Stored as null for a type without a counterpart, whatever the combo box holds.
    columns.insert(QStringLiteral("RuKuDW"),
                   TakesCounterpart(StoreRoom.KuFangLB, BillType) ? nullIfEmpty(comboValue(cboRkkw)) : QVariant());
    columns.insert(QStringLiteral("LaiYuanDH"), nullIfEmpty(edtLydh->text().trimmed()));
}

bool TfrmBillExport::printsPlainLines() const
{
    // Decides by the page in front, so the user prints what is on screen. ReportTemplate and
    // LinePrintStatement both ask here, which keeps the template and the lines it receives
    // matched.
    return pgcBillDetail->currentWidget() == tsPlainDetail();
}

QString TfrmBillExport::ReportTemplate() const
{
    return printsPlainLines() ? QStringLiteral("商品出库单.fr3") : QStringLiteral("商品批次出库单.fr3");
}

TSelectStatement TfrmBillExport::LinePrintStatement(const QString &number) const
{
    if (printsPlainLines())
        return TSelectStatement(QStringLiteral("select * from v_SR_ExportDetail where ChuKuDH = ? order by MingXiXL"),
                                {number});
    // One plain line can be issued from several batches; sorting by line number first and batch
    // number second keeps them together under it.
    return TSelectStatement(
        QStringLiteral("select * from v_SR_ExportDetailBatch where ChuKuDH = ? order by MingXiXL, PiCiXL"), {number});
}

} // namespace stock::issuebook
