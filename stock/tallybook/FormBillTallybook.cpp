/*
 * Makes the general bill window into the stock-take window. The base class receives the table
 * names, columns and texts as data, and this class overrides the steps that differ: filling the
 * header lists, asking before an opening count, and checking header and lines. Most differences
 * between warehouses hang on two StoreRoom settings, ChuKuFS for batches and JiJiaFS for costs.
 * They are read when the columns are built and again in the checks, so StoreRoom must be set
 * before construction and stay the same while the window is open.
 */
#include "stock/tallybook/FormBillTallybook.h"
#include "stock/tallybook/TallybookRules.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "ui/Application.h"
#include "ui/GuardedHandler.h"
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTimeEdit>
#include <QToolBar>

namespace stock::tallybook {

namespace {

// These names end up in SQL, so the compiler can't catch a misspelt one; it shows only when a
// statement runs. The error texts end in a label because the text of the exception is appended to
// them.
TBillKind tallybookKind()
{
    TBillKind k;
    k.caption = QStringLiteral("商品盘点");
    k.headerTable = QStringLiteral("SR_Tallybook");
    k.listView = QStringLiteral("v_SR_Tallybook");
    k.lineTable = QStringLiteral("SR_TallybookDetail");
    k.linePrintView = QStringLiteral("v_SR_TallybookDetail");
    k.numberColumn = QStringLiteral("PanDianDH");
    k.typeColumn = QStringLiteral("PanDianLB");
    k.typeNameColumn = QStringLiteral("PanDianLBMC");
    k.personColumn = QStringLiteral("PanDianR");
    k.personTimeColumn = QStringLiteral("PanDianRQ");
    k.stateList = 13;
    k.peekCategory = 7;
    k.takeCategory = 8;
    k.approvalProcedure = QStringLiteral("sp_SR_TallybookCheck");
    k.reportTemplate = QStringLiteral("商品盘点单.fr3");
    k.searchError = QStringLiteral("查询盘点单据信息出错！\r错误原因：");
    k.loadError = QStringLiteral("取盘点单据信息出错！\r错误原因：");
    k.saveError = QStringLiteral("保存盘点单据信息出错！\r错误原因：");
    return k;
}

// The line columns; batch and expiry only in a batch-managed warehouse, the
// cost columns only in a costed one.
TBillLineColumns tallybookColumns()
{
    using C = TBillLineColumn;
    // These flags only decide whether a column is visible. A hidden column stays in the list and
    // its field can still be written, as FillChosenGoods() does with ChengBenDJ. With ChuKuFS 0
    // and JiJiaFS 2, for instance, batch and expiry are hidden and the cost is shown.
    const bool batches = StoreRoom.ChuKuFS != 0;
    const bool costs = StoreRoom.JiJiaFS != 0;
    TBillLineColumns columns{
        {QStringLiteral("PanDianDH"), QStringLiteral("盘点单号"), C::Text, 13, 0, false, false, false},
        {QStringLiteral("MingXiXL"), QStringLiteral("序号"), C::Integer, 0, 0, false, false, false},
        {QStringLiteral("ShangPinBM"), QStringLiteral("商品编码"), C::Text, 10, 0, false, false, true, 105},
        {QStringLiteral("ShangPinMC"), QStringLiteral("商品名称"), C::Text, 50, 0, false, false, true, 188},
        {QStringLiteral("DanWei"), QStringLiteral("单位"), C::Text, 10, 0, false, false, true, 51},
        {QStringLiteral("PiHao"), QStringLiteral("批号"), C::Text, 20, 0, false, true, batches, 103},
        {QStringLiteral("XiaoQi"), QStringLiteral("有效期"), C::Text, 10, 0, false, true, batches, 87},
        {QStringLiteral("ChengBenDJ"), QStringLiteral("成本价"), C::Decimal, 0, 4, false, true, costs, 70},
        {QStringLiteral("LingShouDJ"), QStringLiteral("零售价"), C::Decimal, 0, 4, false, false, true, 70},
        {QStringLiteral("ZhangMianShu"), QStringLiteral("帐面数"), C::Decimal, 0, 4, true, false, true, 60},
        // A negative count is typed and then refused in the window's own words.
        {QStringLiteral("ShiJiShu"), QStringLiteral("实际数"), C::Decimal, 0, 4, true, true, true, 60},
    };
    // LingShouYKJE is always visible and must stay last, since endOfLine() gives the base the
    // position of the last visible column.
    columns << AmountColumn(QStringLiteral("ChengBenYKJE"), QStringLiteral("成本盈亏金额"), costs, 90)
            << AmountColumn(QStringLiteral("LingShouYKJE"), QStringLiteral("零售盈亏金额"), true, 90);
    CentreLineColumns(columns, {QStringLiteral("DanWei"), QStringLiteral("XiaoQi")});
    SetLineFooters(columns, {QStringLiteral("ZhangMianShu"), QStringLiteral("ShiJiShu"), QStringLiteral("ChengBenYKJE"),
                             QStringLiteral("LingShouYKJE")});
    // ShiJiShu gets no text for values that aren't positive, because zero is a proper count;
    // CheckLine() refuses only counts below zero. A cost has to be above zero and so gets both
    // texts.
    SetCellRefusals(columns, QStringLiteral("ShiJiShu"), QStringLiteral("输入的实际数无效！"), QString());
    SetCellRefusals(columns, QStringLiteral("ChengBenDJ"), QStringLiteral("输入的成本价无效！"),
                    QStringLiteral("成本价不能小于等于零！"));
    return columns;
}

QList<TBillListColumn> listColumns()
{
    return {
        {QStringLiteral("PanDianDH"), QStringLiteral("盘点单号"), 100},
        {QStringLiteral("KuFangMC"), QStringLiteral("盘点库位"), 150},
        {QStringLiteral("PanDianLBMC"), QStringLiteral("盘点类别"), 85},
        {QStringLiteral("PanDianRMC"), QStringLiteral("盘点人"), 80},
        {QStringLiteral("PanDianRQ"), QStringLiteral("盘点日期"), 120, true},
        {QStringLiteral("ShuoMing"), QStringLiteral("说明"), 200},
        {QStringLiteral("ZhiDanRMC"), QStringLiteral("制单人"), 80},
        {QStringLiteral("ZhiDanRQ"), QStringLiteral("制单日期"), 120, true},
        {QStringLiteral("KuFangZGMC"), QStringLiteral("库房主管"), 80},
        {QStringLiteral("ShenHeRMC"), QStringLiteral("审核人"), 80},
        {QStringLiteral("ShenHeRQ"), QStringLiteral("审核日期"), 120},
        {QStringLiteral("DanJuZTMC"), QStringLiteral("单据状态"), 60, true},
        {QStringLiteral("QiJianMC"), QStringLiteral("期间"), 80},
    };
}

} // namespace

// The columns are built while the base is being constructed, before this body runs, so StoreRoom
// has to be filled by then.
TfrmBillTallybook::TfrmBillTallybook(QWidget *parent) : TfrmBillBase(tallybookKind(), tallybookColumns(), parent)
{
    setObjectName(QStringLiteral("frmBillTallybook"));
    lblBillTitle->setText(QStringLiteral("商品盘点单"));
    lblDjhm->setText(QStringLiteral("盘点单号:"));
    // These are second names for the base's own widgets, not new ones. What the base does to
    // cboStoreRoom happens to cboPdkw too.
    cboPdkw = cboStoreRoom;
    cboPdlb = cboBillType;
    cboPdr = cboPerson;
    dtpPdrq = dtpPersonDate;
    dtpPdsj = dtpPersonTime;
    cboPdkw->setObjectName(QStringLiteral("cboPdkw"));
    cboPdlb->setObjectName(QStringLiteral("cboPdlb"));
    cboPdr->setObjectName(QStringLiteral("cboPdr"));
    dtpPdrq->setObjectName(QStringLiteral("dtpPdrq"));
    dtpPdsj->setObjectName(QStringLiteral("dtpPdsj"));
    for (QComboBox *combo : {cboPdkw, cboPdlb, cboPdr})
        combo->setMaxVisibleItems(15);
    lblStoreRoom->setText(QStringLiteral("盘点库位"));
    lblBillType->setText(QStringLiteral("盘点类别"));
    lblPerson->setText(QStringLiteral("盘 点 人"));
    lblPersonDate->setText(QStringLiteral("盘点日期"));
    pmuDetail->addSeparator();
    mnuImpStore = pmuDetail->addAction(QStringLiteral("导入当前库存"));
    mnuImpType = pmuDetail->addAction(QStringLiteral("导入商品类别"));
    mnuImpType->setVisible(false);
    mnuImpArticle = pmuDetail->addAction(QStringLiteral("导入商品信息"));
    ui::connectGuarded(mnuImpStore, &QAction::triggered, this, &TfrmBillTallybook::mnuImpStoreClick);
    ui::connectGuarded(mnuImpArticle, &QAction::triggered, this, &TfrmBillTallybook::mnuImpArticleClick);
    // The two gain columns take their values from this callback and not from stored fields.
    QryBillDetail->onCalcField = [this](int row, const QString &field) { return calculatedField(row, field); };
    setListColumns(listColumns());
}

// Fills the three lists in turn and stops at the first failure, returning that list's own text
// followed by the cause. An empty result means that all three are filled.
QString TfrmBillTallybook::LoadHeaderCombos()
{
    struct Fill {
        QComboBox *combo;
        const char *sql;
        const char *value;
        const char *text;
        QString failure;
    };
    const Fill fills[] = {
        {cboPdkw, "select KuFangBM, KuFangMC from SR_Sys_StoreRoom where QiYongBZ = 1 and ZhuXiaoBZ = 0 ", "KuFangBM",
         "KuFangMC", QStringLiteral("加载盘点库位列表出错！\r错误原因：")},
        {cboPdlb, "select DaiMaBM, DaiMaMC from SR_Sys_PubCode where ShangJiBM = 12 and ZhuXiaoBZ =0 ", "DaiMaBM",
         "DaiMaMC", QStringLiteral("加载盘点类别列表出错！\r错误原因：")},
        {cboPdr, "select YongHuBM, YongHuXM from v_SR_Sys_User where ZhuXiaoBZ = 0 ", "YongHuBM", "YongHuXM",
         QStringLiteral("加载盘点人列表出错！\r错误原因：")},
    };
    for (const Fill &f : fills) {
        QString error;
        SysData->FillCombo(f.combo, f.sql, QString::fromLatin1(f.value), QString::fromLatin1(f.text), false, QString(),
                           error);
        if (!error.isEmpty())
            return f.failure + error;
    }
    return {};
}

// Only a bill of type 0 is looked up; for other types the answer is false without a query. The
// count covers the working warehouse and the rows whose QiJianBM is a single blank.
bool TfrmBillTallybook::HasAccountData()
{
    if (BillType != 0)
        return false;
    // SysData->Query is shared with other code such as enterBatch(), so a caller must not be in
    // the middle of reading it. The count has to be fetched before the close below.
    TSysDataModule::RunSQL(*SysData->Query,
                           TSelectStatement(QStringLiteral("select count(*) as RecCount from SR_AccountSum "
                                                           "where KuFangBM = ? and QiJianBM = ' '"),
                                            {StoreRoom.KuFangBM}));
    const int count = SysData->Query->asInteger(QStringLiteral("RecCount"));
    SysData->Query->close();
    return count != 0;
}

// True means go on. Without account data the question is never shown, and when it is shown only
// the answer 5 counts as consent. A failed look-up is reported and gives false, so that an error
// can't pass for "no data".
bool TfrmBillTallybook::confirmOpeningCount(const QString &question)
{
    try {
        return !HasAccountData() || AppMessage.Ask(question) == 5;
    } catch (const std::exception &) {
        AppMessage.ShowInfo(kind().loadError + ui::currentExceptionText());
        return false;
    }
}

bool TfrmBillTallybook::AppendPreconditions()
{
    return confirmOpeningCount(QStringLiteral("当前期间已经有帐册数据存在，您确定要重新进行期初盘点吗？"));
}

// Asks under the same condition as AppendPreconditions(), but the wording warns that going on
// clears the data of the current period.
bool TfrmBillTallybook::AskApprovalQuestions()
{
    return confirmOpeningCount(QStringLiteral(
        "当前期间已经有帐册数据存在，若继续审核系统会自动清除当前期间发生的所有数据，您确定要继续吗？"));
}

// Returns the text for the first field that fails, with the focus already on it, or an empty
// string when the header is complete.
QString TfrmBillTallybook::CheckHeader()
{
    if (comboValue(cboPdkw).isEmpty()) {
        cboPdkw->setFocus();
        return QStringLiteral("盘点库位不能为空！");
    }
    if (comboValue(cboPdlb).isEmpty()) {
        cboPdlb->setFocus();
        return QStringLiteral("盘点类别不能为空！");
    }
    // Date and time are judged together, and the focus goes to the date even when only the time is
    // invalid.
    if (!dtpPdrq->date().isValid() || !dtpPdsj->time().isValid()) {
        dtpPdrq->setFocus();
        return QStringLiteral("盘点日期无效！");
    }
    return {};
}

// Tests one line in a fixed order (batch, expiry, cost, price, count) and returns the first
// refusal, or an empty string if the line may be saved. It changes nothing in the line.
QString TfrmBillTallybook::CheckLine(int row)
{
    const TBillLines &lines = *QryBillDetail;
    const QString name = lines.text(row, QStringLiteral("ShangPinMC"));
    // Puts the goods name in place of %1, so the keeper can find the line in a long list.
    auto refused = [&](const char *text) { return QString::fromUtf8(text).arg(name); };
    // Batch and expiry are asked for only where their columns are visible; elsewhere the keeper
    // would have no cell to fill.
    if (batchWarehouse()) {
        if (lines.text(row, QStringLiteral("PiHao")).isEmpty())
            return refused("商品【%1】批号不能为空！");
        const QString expiry = lines.text(row, QStringLiteral("XiaoQi"));
        if (expiry.isEmpty())
            return refused("商品【%1】效期不能为空！");
        // The text must be a real calendar date: "2027-02-30" has the right shape but is refused.
        if (!QDate::fromString(expiry, QStringLiteral("yyyy-MM-dd")).isValid())
            return refused("商品【%1】效期无效！");
    }
    // Only a missing cost is refused here. The test for a cost above zero takes place in
    // DetailEnter(), when Enter leaves the cell.
    if (StoreRoom.JiJiaFS != 0 && lines.value(row, QStringLiteral("ChengBenDJ")).isNull())
        return refused("商品【%1】成本价不能为空！");
    const QVariant price = lines.value(row, QStringLiteral("LingShouDJ"));
    // Null is tested first because toLongLong() turns it into 0, which would bring up the text
    // about a price not above zero.
    if (price.isNull())
        return refused("商品【%1】零售价不能为空！");
    if (price.toLongLong() <= 0)
        return refused("商品【%1】零售价不能小于等于零！");
    const QVariant counted = lines.value(row, QStringLiteral("ShiJiShu"));
    if (counted.isNull())
        return refused("商品【%1】实际数不能为空！");
    // Zero passes: it is the count for goods that are no longer on the shelf.
    if (counted.toLongLong() < 0)
        return refused("商品【%1】实际数不能小于零！");
    return {};
}

QString TfrmBillTallybook::QuantityField() const
{
    return QStringLiteral("ShiJiShu");
}

// Puts the stored count through the same wholeQuantity() rule as the stock figures in
// FillChosenGoods() and enterBatch(), so that merged counts and book quantities stay comparable.
qint64 TfrmBillTallybook::MergeQuantity(const QVariant &stored) const
{
    return wholeQuantity(stored);
}

// Must stay the same test as the one in tallybookColumns(); otherwise CheckLine() would demand
// fields that aren't on screen.
bool TfrmBillTallybook::batchWarehouse() const
{
    return StoreRoom.ChuKuFS != 0;
}

QVariant TfrmBillTallybook::calculatedField(int row, const QString &field) const
{
    const TBillLines &lines = *QryBillDetail;
    try {
        const TLineAmounts amounts = lineAmounts(lines.value(row, QStringLiteral("ZhangMianShu")),
                                                 lines.value(row, QStringLiteral("ShiJiShu")),
                                                 lines.value(row, QStringLiteral("ChengBenDJ")),
                                                 lines.value(row, QStringLiteral("LingShouDJ")));
        // Each field other than ChengBenYKJE gets the retail gain, so another calculated column
        // would need a branch of its own.
        return QVariant::fromValue(field == QLatin1String("ChengBenYKJE") ? amounts.costGain : amounts.retailGain);
    } catch (const std::exception &) {
        return {}; // beyond precision: shown empty
    }
}

} // namespace stock::tallybook
