/*
 * Lists a warehouse's stock in one grid and the batches of the current goods in a second grid
 * below. Choosing a warehouse reads its settings, adapts the grids and then searches, while the
 * category, pinyin and stock conditions filter the open dataset without a new query. Moving to
 * another goods row reloads the batches through the dataset's scroll callback. A shared flag
 * silences that callback while rows are being replaced, and the method that silenced it reloads
 * the batches itself.
 */
#include "stock/levelsbook/TfrmLevelsbook.h"
#include "ui/GuardedHandler.h"
#include "stock/FilterExpression.h"
#include "stock/ShareUnit.h"
#include "money/Money.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stock::levelsbook {
namespace {

const QString kCount = QStringLiteral("KuCunShu");
constexpr int kBatchGridHeight = 175;
// Negative stock passes this test: a count of -1 stays listed and 0 is hidden.
const QString kWithStock = QStringLiteral("KuCunShu <> 0");

// Suspends a flag for the lifetime of the object.
class Suspended {
public:
    // Remembers the value it found instead of assuming true, so scopes can nest: an inner one that
    // finds false leaves false behind, and the outermost one brings back true.
    explicit Suspended(bool &flag) : m_flag(flag), m_was(flag) { m_flag = false; }
    ~Suspended() { m_flag = m_was; }

private:
    bool &m_flag;
    bool m_was;
};

} // namespace

TfrmLevelsbook::TfrmLevelsbook(QWidget *parent)
    : TfrmSingleBase(parent), QryStore(std::make_unique<db::Dataset>()), QryStoreBatch(std::make_unique<db::Dataset>())
{
    setObjectName(QStringLiteral("frmLevelsbook"));
    setWindowTitle(QStringLiteral("商品库存查询"));
    setWindowFlag(Qt::FramelessWindowHint);
    lblTitle->setText(QStringLiteral("商品库存信息列表"));
    // The window can be built without the data module, but needs it before a warehouse is chosen.
    if (SysData) {
        QryStore->setConnection(SysData->Connection.get());
        QryStoreBatch->setConnection(SysData->Connection.get());
    }
    QryStore->setMoneyFields({QStringLiteral("ChengBenDJ"), QStringLiteral("LingShouDJ"), kCount,
                              QStringLiteral("ChengBenJE"), QStringLiteral("LingShouJE")});
    QryStoreBatch->setMoneyFields({QStringLiteral("ChengBenDJ"), kCount, QStringLiteral("ChengBenJE")});

    QHBoxLayout *criteria = conditionLayout();
    cboCk = new QComboBox(pnlCondition);
    cboCk->setFixedWidth(170);
    cboCk->setMaxVisibleItems(15);
    edtPym = new QLineEdit(pnlCondition);
    edtPym->setFixedWidth(150);
    chkXskc = new QCheckBox(QStringLiteral("显示无库存商品"), pnlCondition);
    criteria->addWidget(new QLabel(QStringLiteral("库  位:"), pnlCondition));
    criteria->addWidget(cboCk);
    criteria->addWidget(new QLabel(QStringLiteral("拼音码:"), pnlCondition));
    criteria->addWidget(edtPym);
    criteria->addWidget(chkXskc);
    criteria->addStretch();
    for (QWidget *w : {static_cast<QWidget *>(cboCk), static_cast<QWidget *>(edtPym), static_cast<QWidget *>(chkXskc)})
        w->installEventFilter(this);

    pnlStoreList = new QWidget(this);
    spStoreBatch = new QSplitter(Qt::Vertical, pnlStoreList);
    // Both grids: the style's background and titles, footer clMoneyGreen.
    const TQueryGridColours colours{QColor(), QColor(), QColor(0xC0, 0xDC, 0xC0)};
    dbgStore = new TQueryGrid(QryStore.get(), colours, spStoreBatch);
    dbgStoreBatch = new TQueryGrid(QryStoreBatch.get(), colours, spStoreBatch);
    spStoreBatch->addWidget(dbgStore);
    spStoreBatch->addWidget(dbgStoreBatch);
    spStoreBatch->setSizes({500, kBatchGridHeight});
    auto *storeLayout = new QVBoxLayout(pnlStoreList);
    storeLayout->setContentsMargins(0, 0, 0, 0);
    storeLayout->addWidget(spStoreBatch);
    setListArea(pnlStoreList);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto sum = TQueryColumn::Footer::Sum;
    dbgStore->setColumns({
        {"ShangPinBM", "商品编码", {}, left, TQueryColumn::Footer::Text, "合    计:"},
        {"ShangPinMC", "商品名称", {}, left},
        {"DanWei", "单位", {}, Qt::AlignCenter},
        {"ChengBenDJ", "成本价", {}, right},
        {"LingShouDJ", "零售价", {}, right},
        {"KuCunShu", "数量", {}, right, sum},
        {"ChengBenJE", "成本金额", "0.00", right, sum},
        {"LingShouJE", "零售金额", "0.00", right, sum},
    });
    dbgStoreBatch->setColumns({
        {"PiHao", "批号", {}, left, TQueryColumn::Footer::Text, "合    计:"},
        {"XiaoQi", "有效期", {}, Qt::AlignCenter},
        {"ChengBenDJ", "成本价", {}, right},
        {"KuCunShu", "库存数", {}, right, sum},
        {"ChengBenJE", "成本金额", "0.00", right, sum},
        {"RuKuRQ", "入库日期", {}, Qt::AlignCenter},
    });
    const auto colour = [](const db::Dataset &ds, int row) { return StockColour(ds.valueAt(row, kCount)); };
    dbgStore->setRowColour(colour);
    dbgStoreBatch->setRowColour(colour);

    QryStore->onAfterScroll = [this](db::Dataset &) { QryStoreAfterScroll(); };
    ui::connectGuarded(btnSearch, &QToolButton::clicked, this, [this] { btnSearchClick(); });
    ui::connectGuarded(btnPrint, &QToolButton::clicked, this, [this] { PrintReport(false); });
    ui::connectGuarded(btnPreview, &QToolButton::clicked, this, [this] { PrintReport(true); });
    ui::connectGuarded(edtPym, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // Listens to clicked, which setChecked does not emit, so ticking the box from code does not
    // filter the list.
    ui::connectGuarded(chkXskc, &QCheckBox::clicked, this, [this] { chkXskcClick(); });
    ui::connectGuarded(cboCk, &QComboBox::currentIndexChanged, this, [this] { cboCkChange(); });
}

TfrmLevelsbook::~TfrmLevelsbook()
{
    // Members are destroyed in reverse order, QryStoreBatch before QryStore. Without this, a
    // scroll raised while QryStore is torn down would reload batches into a dataset that is
    // already gone.
    QryStore->onAfterScroll = nullptr;
}

QColor TfrmLevelsbook::StockColour(const QVariant &count)
{
    // A count that cannot be read as money is treated as 0 and drawn blue. Rounding comes before
    // the comparison, so a fraction that rounds to 0 is blue too. Only the sign of the stored
    // number matters, as with -1 (red) or 151.5 (black).
    const std::optional<money::Money> value = money::Money::fromStoredVariant(count);
    const qint64 whole = value ? value->rounded(0).stored() : 0;
    if (whole < 0)
        return QColor(Qt::red);
    return whole == 0 ? QColor(Qt::blue) : QColor(Qt::black);
}

void TfrmLevelsbook::InitForm()
{
    {
        // The window may be set up again while open; unblocked, the clearing would start a filter
        // run or a warehouse change halfway through.
        const QSignalBlocker blockCombo(cboCk);
        const QSignalBlocker blockText(edtPym);
        cboCk->clear();
        edtPym->clear();
    }
    if (!FillWarehouses(cboCk))
        return;
    // With no warehouse to choose, nothing is queried, but the category tree is still loaded.
    if (cboCk->count() > 0)
        cboCkChange();
    LoadTreeRoot();
}

void TfrmLevelsbook::cboCkChange()
{
    const QString warehouse = comboValue(cboCk);
    if (warehouse.isEmpty())
        return;
    db::Dataset &query = *SysData->Query;
    TSysDataModule::RunSQL(query, TSelectStatement(QStringLiteral("select ChuKuFS, JiJiaFS from SR_Sys_StoreRoom "
                                                                  "where KuFangBM = ?"),
                                                   {warehouse}));
    // Both settings are copied out before the shared query is closed. A ChuKuFS other than 0 shows
    // the batch grid, and a JiJiaFS of 0 hides the cost columns.
    const bool batches = query.asInteger(QStringLiteral("ChuKuFS")) != 0;
    const bool costs = query.asInteger(QStringLiteral("JiJiaFS")) != 0;
    query.close();
    dbgStoreBatch->setVisible(batches);
    // Shown again, the batch grid gets its height back: the splitter gave all to the stock grid.
    const QList<int> sizes = spStoreBatch->sizes();
    // Sizes of 675 and 0 become 500 and 175. With 600 and 0 the remainder would be 425, so the
    // stock grid asks for 500 and the splitter scales both to the room it has.
    if (batches && sizes.value(1) == 0)
        spStoreBatch->setSizes({qMax(sizes.value(0) - kBatchGridHeight, 500), kBatchGridHeight});
    for (TQueryGrid *grid : {dbgStore, dbgStoreBatch}) {
        grid->setColumnVisible(QStringLiteral("ChengBenDJ"), costs);
        grid->setColumnVisible(QStringLiteral("ChengBenJE"), costs);
    }
    // Searches last, when the grids already have the layout of the new warehouse.
    btnSearchClick();
}

void TfrmLevelsbook::RunQuery()
{
    {
        // Closing and opening can move the current row, and each move would otherwise query
        // batches for a row that is only passed through.
        Suspended suspended(m_batchReload);
        dbgStore->setUpdatesEnabled(false);
        QryStore->close();
        // Kept as a member because PrintReport prints from the same statement.
        m_statement = TSelectStatement(QStringLiteral("select * from v_SR_Store where KuFangBM = ? "
                                                      "order by LeiBieBM, MingXiLBBM, ShangPinBM"),
                                       {comboValue(cboCk)});
        // Painting is switched on again on failure as well, or the grid would stay frozen; the
        // error then goes on to the caller.
        try {
            TSysDataModule::OpenList(*QryStore, m_statement, parseFilter(currentFilter()));
        } catch (...) {
            dbgStore->setUpdatesEnabled(true);
            throw;
        }
        dbgStore->setUpdatesEnabled(true);
    }
    // Called directly, so the batches match the new current row even if an outer scope still
    // silences the callback.
    reloadBatches();
}

void TfrmLevelsbook::btnSearchClick()
{
    // Read before RunQuery closes the dataset, so that the search can return to the goods selected
    // until now.
    const QString code = CurrentCode(*QryStore);
    RunQuery();
    {
        // The move to the old code is silenced as well; the reload below serves whether or not the
        // code was found.
        Suspended suspended(m_batchReload);
        LocateCode(*QryStore, code);
    }
    reloadBatches();
}

void TfrmLevelsbook::ApplyFilter()
{
    // Nothing to filter before the first search. What has been typed by then is not lost, since
    // RunQuery reads the same controls.
    if (!QryStore->isOpen())
        return;
    const QString filter = currentFilter();
    {
        Suspended suspended(m_batchReload);
        QryStore->setFilter(parseFilter(filter));
        QryStore->first();
    }
    // The flag has its earlier value again here. If it is still false, a caller further out is
    // replacing rows and the reload is left to it.
    if (m_batchReload)
        reloadBatches();
}

QString TfrmLevelsbook::currentFilter() const
{
    // Built from the controls at each call, so searching, filtering and printing use the same
    // conditions. A ticked box adds no stock condition.
    return JoinConditions({CategoryCondition(tvType->currentItem()), chkXskc->isChecked() ? QString() : kWithStock,
                           PinyinCondition(edtPym->text())});
}

void TfrmLevelsbook::chkXskcClick()
{
    // This covers the batch grid too: ApplyFilter ends in reloadBatches, which reads the box
    // again.
    ApplyFilter();
}

void TfrmLevelsbook::QryStoreAfterScroll()
{
    if (m_batchReload)
        reloadBatches();
}

void TfrmLevelsbook::reloadBatches()
{
    // Closed before the check, so an empty goods list does not keep showing the batches of the
    // previous row.
    QryStoreBatch->close();
    if (!QryStore->isOpen() || QryStore->isEmpty())
        return;
    // The warehouse comes from the goods row and not from the combo box, so the batches belong to
    // the stock that is shown.
    TSysDataModule::RunSQL(*QryStoreBatch,
                           TSelectStatement(QStringLiteral("select * from v_SR_StoreBatch where KuFangBM = ? and "
                                                           "ShangPinBM = ? order by RuKuXL"),
                                            {QryStore->asString(QStringLiteral("KuFangBM")),
                                             QryStore->asString(QStringLiteral("ShangPinBM"))}));
    // Only the stock condition applies here; category and pinyin have already chosen the goods.
    QryStoreBatch->setFilter(parseFilter(chkXskc->isChecked() ? QString() : kWithStock));
    QryStoreBatch->first();
}

void TfrmLevelsbook::PrintReport(bool preview)
{
    // With no rows to print, the buttons do nothing and show no message.
    if (!QryStore->isOpen() || QryStore->isEmpty())
        return;
    const QString filter = currentFilter();
    // The report gets the statement and the filter text instead of the dataset, plus the warehouse
    // name and typed pinyin as values of its own.
    SysData->PrintList(m_statement, filter, QStringLiteral("商品库存信息列表.fr3"),
                       {{QStringLiteral("KuWeiMC"), cboCk->currentText()},
                        {QStringLiteral("PinYinMa"), edtPym->text()}},
                       preview);
}

bool TfrmLevelsbook::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Both the main and the keypad Enter key move the focus on. Returning true keeps the key
        // from the combo box, edit or check box that had the focus.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QChar pressed(13);
            EnterToNextControl(this, pressed);
            return true;
        }
    }
    return TfrmSingleBase::eventFilter(watched, event);
}

} // namespace stock::levelsbook
