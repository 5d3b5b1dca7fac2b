// The stock-in bill window: its kind, header, lists, checks and save.
#include "stock/receivebook/FormBillImport.h"
#include "stock/BillCellValue.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "ui/Application.h"
#include "ui/GuardedHandler.h"
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimeEdit>
#include <iterator>
#include <stdexcept>

namespace stock::receivebook {

namespace {

// Describes the stock-in bill to the shared bill window: the tables and views it uses, the column
// names that differ by kind of bill, and the openings of its error messages. A name changed here
// must also change in importColumns or listColumns where it appears there, such as RuKuDH.
TBillKind importKind()
{
    TBillKind k;
    k.caption = QStringLiteral("商品入库");
    k.headerTable = QStringLiteral("SR_Import");
    k.listView = QStringLiteral("v_SR_Import");
    k.lineTable = QStringLiteral("SR_ImportDetail");
    k.linePrintView = QStringLiteral("v_SR_ImportDetail");
    k.numberColumn = QStringLiteral("RuKuDH");
    k.typeColumn = QStringLiteral("RuKuLB");
    k.typeNameColumn = QStringLiteral("RuKuLBMC");
    k.personColumn = QStringLiteral("YanShouR");
    k.personTimeColumn = QStringLiteral("YanShouRQ");
    k.stateList = 9;
    k.peekCategory = 4;
    k.takeCategory = 4;
    k.approvalProcedure = QStringLiteral("sp_SR_ImportCheck");
    k.reportTemplate = QStringLiteral("商品入库单.fr3");
    k.searchError = QStringLiteral("查询入库单据信息出错！\r错误原因：");
    k.loadError = QStringLiteral("取入库单据信息出错！\r错误原因：");
    k.saveError = QStringLiteral("保存入库单据信息出错！\r错误原因：");
    return k;
}

// The line columns of a warehouse and type: batch and expiry only where
// batches are kept, the entry cost unless a sales warehouse keeps no costs,
// goods and quantity fixed for the lines of a stock-out bill (types 2-4).
TBillLineColumns importColumns(const TStoreRoom &w, int billType)
{
    using C = TBillLineColumn;
    const bool batches = w.ChuKuFS != 0;
    // A sales warehouse with JiJiaFS 0 shows neither the entry cost nor the cost amount; with
    // JiJiaFS 1 it shows both, as other warehouses do for either value.
    const bool costs = w.KuFangLB != kSalesWarehouse || w.JiJiaFS != 0;
    const bool ownLines = billType < 2;
    // The order is also the order in the grid. Other code looks columns up by name, but grid
    // positions count just the visible ones, so hiding a column shifts those after it.
    TBillLineColumns columns{
        {QStringLiteral("RuKuDH"), QStringLiteral("入库单号"), C::Text, 13, 0, false, false, false},
        {QStringLiteral("MingXiXL"), QStringLiteral("序号"), C::Integer, 0, 0, false, false, false},
        {QStringLiteral("ShangPinBM"), QStringLiteral("商品编码"), C::Text, 10, 0, false, false, true, 120},
        {QStringLiteral("ShangPinMC"), QStringLiteral("商品名称"), C::Text, 50, 0, false, false, true, 160},
        {QStringLiteral("DanWei"), QStringLiteral("单位"), C::Text, 10, 0, false, false, true, 50},
        {QStringLiteral("PiHao"), QStringLiteral("批号"), C::Text, 20, 0, false, true, batches, 103},
        {QStringLiteral("XiaoQi"), QStringLiteral("有效期"), C::Text, 19, 0, false, true, batches, 100},
        {QStringLiteral("CanKaoCBDJ"), QStringLiteral("参考进价"), C::Decimal, 0, 4, false, false, false},
        {QStringLiteral("RuKuCBDJ"), QStringLiteral("进价"), C::Decimal, 0, 4, true, true, costs, 70},
        {QStringLiteral("LingShouDJ"), QStringLiteral("零售价"), C::Decimal, 0, 4, false, false, true, 70},
        {QStringLiteral("ShuLiang"), QStringLiteral("数量"), C::Decimal, 0, 4, true, ownLines, true, 60},
        AmountColumn(QStringLiteral("RuKuCBJE"), QStringLiteral("进价金额"), costs),
        AmountColumn(QStringLiteral("LingShouJE"), QStringLiteral("零售金额"), true),
        {QStringLiteral("BeiZhu"), QStringLiteral("备注"), C::Text, 255, 0, false, true, true, 82},
    };
    // Centring and footers are set by column name, so a renamed column has to be renamed in these
    // lists too.
    CentreLineColumns(columns, {QStringLiteral("DanWei"), QStringLiteral("XiaoQi")});
    SetLineFooters(columns, {QStringLiteral("ShuLiang"), QStringLiteral("RuKuCBJE"), QStringLiteral("LingShouJE")});
    return columns;
}

// The bill list; the counterpart's title is its header label's.
QList<TBillListColumn> listColumns(const QString &counterpartTitle)
{
    return {
        {QStringLiteral("RuKuDH"), QStringLiteral("入库单号"), 100},
        {QStringLiteral("KuFangMC"), QStringLiteral("入库库位"), 150},
        {QStringLiteral("RuKuLBMC"), QStringLiteral("入库类别"), 85},
        {QStringLiteral("ChuKuDWMC"), counterpartTitle, 150},
        {QStringLiteral("LaiYuanDH"), QStringLiteral("来源单号"), 100},
        {QStringLiteral("YanShouRMC"), QStringLiteral("验收人"), 80},
        {QStringLiteral("YanShouRQ"), QStringLiteral("验收日期"), 120, true},
        {QStringLiteral("ShuoMing"), QStringLiteral("说明"), 200},
        {QStringLiteral("ZhiDanRMC"), QStringLiteral("制单人"), 80},
        {QStringLiteral("ZhiDanRQ"), QStringLiteral("制单日期"), 120, true},
        {QStringLiteral("KuFangZGMC"), QStringLiteral("库房主管"), 80},
        {QStringLiteral("ShenHeRMC"), QStringLiteral("审核人"), 80},
        {QStringLiteral("ShenHeRQ"), QStringLiteral("审核日期"), 120, true},
        {QStringLiteral("DanJuZTMC"), QStringLiteral("单据状态"), 60, true},
        {QStringLiteral("QiJianMC"), QStringLiteral("期间"), 80},
    };
}

} // namespace

// Starts with the columns of type 0; setLineColumns replaces them once the combos are loaded and
// BillType counts.
TfrmBillImport::TfrmBillImport(QWidget *parent)
    : TfrmBillBase(importKind(), importColumns(StoreRoom, 0), parent)
{
    buildOwnControls();
    // Both amounts are worked out from the line, not stored: RuKuCBJE from the entry cost, any
    // other calculated field from the retail price, each with ShuLiang. A further calculated
    // column would therefore get the retail amount unless it is handled here.
    QryBillDetail->onCalcField = [this](int row, const QString &field) {
        const bool cost = field == QLatin1String("RuKuCBJE");
        return LineAmount(*QryBillDetail, row, cost ? QStringLiteral("RuKuCBDJ") : QStringLiteral("LingShouDJ"),
                          QStringLiteral("ShuLiang"));
    };
    // Runs before a cell's value is taken over, while normaliseExpiry below follows once the line
    // is posted.
    QryBillDetail->onBeforePost = [this](int row, const QString &field, const QVariant &value) {
        return cellCheck(row, field, value);
    };
    connect(QryBillDetail, &TBillLines::linePosted, this, &TfrmBillImport::normaliseExpiry);
}

void TfrmBillImport::buildOwnControls()
{
    lblBillTitle->setText(QStringLiteral("商品入库单"));
    lblStoreRoom->setText(QStringLiteral("入库库位"));
    lblBillType->setText(QStringLiteral("入库类别"));
    lblPerson->setText(QStringLiteral("验 收 人"));
    lblPersonDate->setText(QStringLiteral("验收日期"));
    cboStoreRoom->setObjectName(QStringLiteral("cboRkkw"));
    cboBillType->setObjectName(QStringLiteral("cboRklb"));
    cboPerson->setObjectName(QStringLiteral("cboYsr"));
    dtpPersonDate->setObjectName(QStringLiteral("dtpYsrq"));
    dtpPersonTime->setObjectName(QStringLiteral("dtpYssj"));
    // The cast is unchecked: the header panel must keep a grid layout, with rows up to 3 left to
    // the base window and row 4 used here.
    auto *grid = static_cast<QGridLayout *>(pnlBillMaster->layout());
    if (QLayoutItem *numberLabel = grid->itemAtPosition(1, 0)) {
        if (auto *label = qobject_cast<QLabel *>(numberLabel->widget()))
            label->setText(QStringLiteral("入库单号:"));
    }
    cboCkkw = new QComboBox(pnlBillMaster);
    cboCkkw->setObjectName(QStringLiteral("cboCkkw"));
    lblCkkw = new QLabel(QStringLiteral("出库库位"), pnlBillMaster);
    lblCkkw->setObjectName(QStringLiteral("lblCkkw"));
    edtLydh = new QLineEdit(pnlBillMaster);
    edtLydh->setObjectName(QStringLiteral("edtLydh"));
    grid->addWidget(lblCkkw, 4, 0);
    grid->addWidget(cboCkkw, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("来源单号"), pnlBillMaster), 4, 2);
    grid->addWidget(edtLydh, 4, 3);
    // Both signals also fire when code fills the controls, as ShowOwnHeader does. The mode test
    // keeps that from marking a bill as modified outside modes 0 and 1.
    const auto changed = [this] {
        if (EditMode < 2)
            Modified = true;
    };
    ui::connectGuarded(cboCkkw, &QComboBox::currentIndexChanged, this, changed);
    ui::connectGuarded(edtLydh, &QLineEdit::textChanged, this, changed);

    auto *conditions = static_cast<QHBoxLayout *>(pnlCondition->layout());
    lblCkkw2 = new QLabel(QStringLiteral("出库单位"), pnlCondition);
    cboCkkw2 = new QComboBox(pnlCondition);
    cboCkkw2->setObjectName(QStringLiteral("cboCkkw2"));
    // Both go in at position 0, the combo first, so the label ends up to the left of it.
    conditions->insertWidget(0, cboCkkw2);
    conditions->insertWidget(0, lblCkkw2);
}

void TfrmBillImport::setLineColumns()
{
    QryBillDetail->setColumns(importColumns(StoreRoom, BillType));
    // Maps grid positions to column numbers. Without batches but with costs the visible columns
    // begin 2, 3, 4, 8, so grid column 3 gets the width 70 of RuKuCBDJ.
    const QList<int> visible = QryBillDetail->visibleColumns();
    for (int i = 0; i < visible.size(); ++i)
        dbgBillDetail->setColumnWidth(i, QryBillDetail->columns().at(visible.at(i)).width);
}

// Fills the header's counterpart combo and the search combo from one statement chosen by warehouse
// class and bill type. Returns an empty text on success, else the message to show.
QString TfrmBillImport::fillCounterparts()
{
    const auto list = CounterpartOf(StoreRoom.KuFangLB, BillType);
    if (!list)
        return QStringLiteral("库房类别无效！");
    cboCkkw->clear();
    cboCkkw2->clear();
    // With no label given, the previous text stays, and the search label and list title below take
    // it over.
    if (!list->label.isEmpty())
        lblCkkw->setText(list->label);
    TSelectStatement select;
    if (list->rows == TCounterpartList::Suppliers) {
        select = TSelectStatement(QStringLiteral("select GongYingSBM as DaiMa, GongYingSMC as MingCheng from SR_Sys_Supplier "
                                                 "where ZhuXiaoBZ = 0 order by GongYingSBM"));
    } else if (list->rows == TCounterpartList::MainWarehouses || list->rows == TCounterpartList::SalesWarehouses) {
        QString sql = QStringLiteral("select KuFangBM as DaiMa, KuFangMC as MingCheng from SR_Sys_StoreRoom "
                                     "where QiYongBZ = 1 and ZhuXiaoBZ = 0 and KuFangLB = ?");
        // The values must follow the order of the question marks: the class first, then the own
        // warehouse if it is to be left out.
        QVariantList params{list->rows == TCounterpartList::MainWarehouses ? kMainWarehouse : kSalesWarehouse};
        if (list->otherThanOwn) {
            sql += QStringLiteral(" and KuFangBM <> ?");
            params << StoreRoom.KuFangBM;
        }
        select = TSelectStatement(sql + QStringLiteral(" order by KuFangBM"), params);
    }
    // A list kind without a statement leaves the header combo empty and gives the search combo its
    // "all" entry alone.
    if (!select.sql.isEmpty()) {
        QString error;
        SysData->FillCombo(cboCkkw, select, QStringLiteral("DaiMa"), QStringLiteral("MingCheng"), false, QString(), error);
        if (error.isEmpty())
            SysData->FillCombo(cboCkkw2, select, QStringLiteral("DaiMa"), QStringLiteral("MingCheng"), true,
                               QStringLiteral("全  部"), error);
        if (!error.isEmpty())
            return list->failure + error;
    } else {
        cboCkkw2->addItem(QStringLiteral("全  部"), QString());
    }
    // Index 0 is the "all" entry, which CounterpartConditions reads as no restriction.
    cboCkkw2->setCurrentIndex(0);
    lblCkkw2->setText(lblCkkw->text());
    // Comes after the label is set, since the counterpart column takes its title from there.
    setListColumns(listColumns(lblCkkw->text()));
    return {};
}

// Loads the combos in a fixed order and stops at the first failure, so those after it stay
// unfilled. The returned text is empty when all went well. StoreRoom must be set before the call,
// because the line columns and the counterparts depend on it.
QString TfrmBillImport::LoadHeaderCombos()
{
    setLineColumns();
    QString error;
    SysData->FillCombo(cboStoreRoom,
                       QStringLiteral("select KuFangBM, KuFangMC from SR_Sys_StoreRoom where QiYongBZ = 1 and ZhuXiaoBZ = 0"),
                       QStringLiteral("KuFangBM"), QStringLiteral("KuFangMC"), false, QString(), error);
    if (!error.isEmpty())
        return QStringLiteral("加载入库库位列表出错！\r错误原因：") + error;
    SysData->FillCombo(cboBillType,
                       QStringLiteral("select DaiMaBM, DaiMaMC from SR_Sys_PubCode where ShangJiBM = 8 and ZhuXiaoBZ = 0 "
                                      "order by DaiMaBM"),
                       QStringLiteral("DaiMaBM"), QStringLiteral("DaiMaMC"), false, QString(), error);
    if (!error.isEmpty())
        return QStringLiteral("加载入库类别列表出错！\r错误原因：") + error;
    const QString counterparts = fillCounterparts();
    if (!counterparts.isEmpty())
        return counterparts;
    SysData->FillCombo(cboPerson, QStringLiteral("select YongHuBM, YongHuXM from v_SR_Sys_User where ZhuXiaoBZ = 0"),
                       QStringLiteral("YongHuBM"), QStringLiteral("YongHuXM"), false, QString(), error);
    if (!error.isEmpty())
        return QStringLiteral("加载验收人列表出错！\r错误原因：") + error;
    return {};
}

QStringList TfrmBillImport::CounterpartConditions(QVariantList &params)
{
    // Covers both the "all" entry at 0 and an empty combo at -1.
    if (cboCkkw2->currentIndex() <= 0)
        return {};
    // The value is appended together with its question mark, so the parameters keep step with the
    // conditions.
    params << comboValue(cboCkkw2);
    return {QStringLiteral("ChuKuDW = ?")};
}

void TfrmBillImport::ApplyEditMode(int m)
{
    const bool editing = m == 0 || m == 1;
    // The counterpart can be picked by hand for type 0 alone; for other types the combo just shows
    // it.
    cboCkkw->setEnabled(editing && BillType == 0);
    edtLydh->setReadOnly(true);
    if (editing && linesFromSource()) {
        // The lines of a source document are neither added nor removed.
        dbgBillDetail->removeAction(mnuAddDetail);
        dbgBillDetail->removeAction(mnuDelDetail);
        dbgBillDetail->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

// Names the control that gets the focus when editing starts, or nullptr if this window has no
// choice of its own. The answer depends on the type, on the warehouse class and, for type 0, on
// the mode.
QWidget *TfrmBillImport::EditFocus(int mode)
{
    const bool main = StoreRoom.KuFangLB == kMainWarehouse;
    // Reads as (mode == 1 || main) ? cboCkkw : nullptr, so a new type 0 bill in a warehouse of
    // another class gets nullptr.
    if (BillType == 0)
        return mode == 1 || main ? static_cast<QWidget *>(cboCkkw) : nullptr;
    // Type 3 goes to the person in both classes, types 1 and 4 in a main warehouse, type 2
    // elsewhere. Type 2 in a main warehouse falls through to nullptr.
    if ((BillType == 1 && main) || (BillType == 2 && !main) || BillType == 3 || (BillType == 4 && main))
        return cboPerson;
    return nullptr;
}

bool TfrmBillImport::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the event. Bills with lines of their own, and other objects watched,
    // go straight to the base filter.
    if (watched == dbgBillDetail && linesFromSource()) {
        if (event->type() == QEvent::ContextMenu)
            return true;
        if (event->type() == QEvent::KeyPress) {
            // No goods look-up for the lines of a source document.
            const auto *key = static_cast<QKeyEvent *>(event);
            const int code = QryBillDetail->columnOf(QStringLiteral("ShangPinBM"));
            const QModelIndex current = dbgBillDetail->currentIndex();
            // Just a single letter or digit typed in the goods column is swallowed; Enter and the
            // arrow keys still reach the base window. The grid column is translated first: grid
            // column 0 is column 2, ShangPinBM. An unknown position gives -1 and never matches.
            if (key->text().size() == 1 && key->text().at(0).isLetterOrNumber() && current.isValid()
                && QryBillDetail->visibleColumns().value(current.column(), -1) == code)
                return true;
        }
    }
    return TfrmBillBase::eventFilter(watched, event);
}

void TfrmBillImport::ShowOwnHeader(const db::Dataset &info)
{
    // A counterpart not in the combo, such as one struck off since, leaves no selection instead of
    // the previous bill's.
    if (!selectComboValue(cboCkkw, info.asString(QStringLiteral("ChuKuDW"))))
        cboCkkw->setCurrentIndex(-1);
    edtLydh->setText(info.asString(QStringLiteral("LaiYuanDH")));
}

// Readies the header of a new bill. Types without a source start with an empty counterpart and
// number; the others import a source document first. False means the new bill has been given up
// and btnCancelClick has already run.
bool TfrmBillImport::PrepareNewBill()
{
    if (!withSource()) {
        cboCkkw->setCurrentIndex(-1);
        edtLydh->clear();
        return true;
    }
    bool cancelled = false;
    QString error;
    ImportSourceBill(cancelled, error);
    if (!error.isEmpty())
        AppMessage.ShowInfo(error);
    // A failure is shown and a cancelled choice is not, but both end the new bill.
    if (!error.isEmpty() || cancelled) {
        btnCancelClick();
        return false;
    }
    return true;
}

// Returns the first header fault as text, or an empty text. The cheap checks on the controls come
// first, and the database is asked last, for new bills with a source.
QString TfrmBillImport::CheckHeader()
{
    // Kept for SaveOwnWrites, which must know whether the bill was new; CheckHeader therefore has
    // to run before it in each save.
    m_savingNew = EditMode == 0;
    if (comboValue(cboStoreRoom).isEmpty())
        return QStringLiteral("入库库位不能为空！");
    if (comboValue(cboBillType).isEmpty())
        return QStringLiteral("入库类别不能为空！");
    const auto counterpart = CounterpartOf(StoreRoom.KuFangLB, BillType);
    if (!counterpart)
        return QStringLiteral("库房类别无效！");
    if (withSource() && edtLydh->text().trimmed().isEmpty())
        return QStringLiteral("来源单号不能为空！");
    // An empty emptyCheck means that this warehouse class and type may go without a counterpart.
    if (!counterpart->emptyCheck.isEmpty() && comboValue(cboCkkw).isEmpty())
        return counterpart->emptyCheck;
    // An existing bill is not checked again: its own first save has set the source to state 3,
    // which would be refused here.
    if (EditMode == 0 && withSource())
        return checkSourceForSave();
    return {};
}

// Looks up the source document once more before a new bill is saved, as it may have been consumed
// or removed since the import. Returns an empty text if the save may go on.
QString TfrmBillImport::checkSourceForSave()
{
    const TImportSource source = SourceOf(StoreRoom.KuFangLB, BillType);
    const QString number = edtLydh->text().trimmed();
    try {
        db::Dataset &query = *SysData->Query;
        const bool purchase = source.kind == TSourceKind::Purchase;
        // Both statements name the counterpart DaiMa, so the code below reads either result alike.
        // Sources other than purchases are looked up among the stock-out bills.
        TSysDataModule::RunSQL(query, TSelectStatement(purchase ? QStringLiteral("select DanJuZT, GongYingSBM as DaiMa "
                                                                                 "from SR_PurchasePlan where CaiGouDH = ?")
                                                                : QStringLiteral("select DanJuZT, KuFangBM as DaiMa "
                                                                                 "from SR_Export where ChuKuDH = ?"),
                                                       {number}));
        if (query.isEmpty()) {
            query.close();
            return source.missing.arg(number);
        }
        // Both values are read before the shared query is closed.
        const int state = query.asInteger(QStringLiteral("DanJuZT"));
        const QString counterpart = query.asString(QStringLiteral("DaiMa"));
        query.close();
        if (state == 3)
            return source.consumed.arg(number);
        // A return takes its counterpart from the source bill, and its number goes back into the
        // field trimmed.
        if (source.kind == TSourceKind::Return) {
            selectComboValue(cboCkkw, counterpart);
            edtLydh->setText(number);
        }
    } catch (const std::exception &) {
        return source.checkFailure + ui::currentExceptionText();
    }
    return {};
}

// Checks one line and returns the first fault, naming the goods, or an empty text. Fields that the
// warehouse does not keep are skipped: with ChuKuFS 0 batch and expiry may be blank, with JiJiaFS
// 0 the entry cost may be.
QString TfrmBillImport::CheckLine(int row)
{
    const TBillLines &lines = *QryBillDetail;
    const QString name = lines.text(row, QStringLiteral("ShangPinMC"));
    const bool batches = StoreRoom.ChuKuFS != 0;
    const bool costs = StoreRoom.JiJiaFS != 0;
    const QString batch = lines.text(row, QStringLiteral("PiHao")).trimmed();
    const QString typedExpiry = lines.text(row, QStringLiteral("XiaoQi")).trimmed();
    if (batches) {
        if (batch.isEmpty())
            return QStringLiteral("商品【%1】批号不能为空！").arg(name);
        if (typedExpiry.isEmpty())
            return QStringLiteral("商品【%1】效期不能为空！").arg(name);
        // Must stay ahead of the comparison below, which dereferences ExpiryText without testing
        // it again.
        if (!ExpiryText(typedExpiry))
            return QStringLiteral("商品【%1】效期无效！").arg(name);
    }
    if (costs && lines.value(row, QStringLiteral("RuKuCBDJ")).isNull())
        return QStringLiteral("商品【%1】进价不能为空！").arg(name);
    if (batches) {
        try {
            // A batch already in stock fixes its expiry and, where costs are kept, its cost. An
            // unknown batch passes with whatever was entered.
            const auto stored = storedBatch(lines.value(row, QStringLiteral("ShangPinBM")), batch);
            // Compared in the form ExpiryText gives, so the way the date was typed does not
            // matter.
            if (stored && stored->expiry != *ExpiryText(typedExpiry))
                return QStringLiteral("商品【%1】库存中已存在批号为%2效期为%3的商品，同批号商品效期必须相同！")
                    .arg(name, batch, stored->expiry);
            // The costs are compared as integers, without rounding; CellText turns the stored one
            // into readable text using the format of its column.
            if (stored && costs && stored->cost != lines.value(row, QStringLiteral("RuKuCBDJ")).toLongLong())
                return QStringLiteral("商品【%1】库存中已存在批号为%2进价为%3的商品，同批号商品进价必须相同！")
                    .arg(name, batch,
                         CellText(lines.columns().at(lines.columnOf(QStringLiteral("RuKuCBDJ"))), stored->cost));
        } catch (const std::exception &) {
            return QStringLiteral("商品【%1】批号、进价一致性判断出错！\r错误原因：").arg(name) + ui::currentExceptionText();
        }
    }
    const QVariant price = lines.value(row, QStringLiteral("LingShouDJ"));
    if (price.isNull())
        return QStringLiteral("商品【%1】零售价不能为空！").arg(name);
    // Zero is refused as well as a negative price, whatever the type.
    if (price.toLongLong() <= 0)
        return QStringLiteral("商品【%1】零售价不能小于等于零！").arg(name);
    const QVariant quantity = lines.value(row, QStringLiteral("ShuLiang"));
    if (quantity.isNull())
        return QStringLiteral("商品【%1】数量不能为空！").arg(name);
    // Zero and negative quantities pass where AnyQuantityAllowed says so; an empty quantity has
    // already been refused for all types.
    if (quantity.toLongLong() <= 0 && !AnyQuantityAllowed(StoreRoom.KuFangLB, BillType))
        return QStringLiteral("商品【%1】数量不能小于等于零！").arg(name);
    return {};
}

void TfrmBillImport::OwnHeaderColumns(QVariantMap &columns)
{
    columns.insert(QStringLiteral("ChuKuDW"), comboValue(cboCkkw));
    // A bill without a source gets null here, not an empty text.
    columns.insert(QStringLiteral("LaiYuanDH"), nullIfEmpty(edtLydh->text().trimmed()));
}

// Marks the source document as consumed along with the save of a new bill. A later save of the
// same bill leaves it alone, since its source is already in state 3.
void TfrmBillImport::SaveOwnWrites(db::Connection &conn)
{
    if (!m_savingNew || !withSource())
        return;
    // The source is consumed once: a second bill saved on it meanwhile finds it consumed.
    const TImportSource source = SourceOf(StoreRoom.KuFangLB, BillType);
    const QString number = edtLydh->text().trimmed();
    // The state test sits in the UPDATE itself, so checking and marking are one step. If two bills
    // are saved on one source, the first changes 1 row and the second 0, even if both passed
    // checkSourceForSave.
    const int consumed =
        source.kind == TSourceKind::Purchase
            ? conn.execute(QStringLiteral("UPDATE SR_PurchasePlan SET DanJuZT = 3 WHERE CaiGouDH = ? AND DanJuZT = 2"),
                           {number})
            : conn.execute(QStringLiteral("UPDATE SR_Export SET DanJuZT = 3 WHERE ChuKuDH = ? AND DanJuZT = 2"), {number});
    // Throwing reports the failure to the caller, so the bill is not taken as saved on a source it
    // did not get.
    if (consumed != 1)
        throw std::runtime_error(source.consumed.arg(number).toStdString());
}

} // namespace stock::receivebook
