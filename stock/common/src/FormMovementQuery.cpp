/*
 * Queries stock lists by warehouse and date range, and narrows the result by category and pinyin
 * prefix. The two pairs work differently: warehouse and dates go into the SQL statement and need a
 * new search, while category and prefix are a filter over rows already loaded. ListStatement,
 * OwnVariables and TemplateName supply what differs between one such query and another. After
 * construction InitForm has to run, as it fills the criteria and makes the first search.
 */
#include "stock/FormMovementQuery.h"
#include "stock/FilterExpression.h"
#include "stock/ShareUnit.h"
#include "ui/GuardedHandler.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace stock {
namespace {

const QString kDateText = QStringLiteral("yyyy-MM-dd");

QLabel *criteriaLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    return label;
}

} // namespace

TfrmMovementQuery::TfrmMovementQuery(const QString &title, QWidget *parent) : TfrmSingleBase(parent)
{
    lblTitle->setText(title);
    QHBoxLayout *criteria = conditionLayout();
    cboCk = new QComboBox(pnlCondition);
    cboCk->setMaxVisibleItems(15);
    cboCk->setMinimumWidth(150);
    dtpQsrq = new QDateEdit(pnlCondition);
    dtpJzrq = new QDateEdit(pnlCondition);
    for (QDateEdit *edit : {dtpQsrq, dtpJzrq}) {
        edit->setDisplayFormat(kDateText);
        edit->setCalendarPopup(true);
    }
    edtPym = new QLineEdit(pnlCondition);
    edtPym->setMaximumWidth(150);
    // Only a starting text; CurrentFilter rewrites it from the selected tree node.
    LblFL = new QLabel(QStringLiteral("全部分类"), pnlCondition);
    criteria->addWidget(criteriaLabel(pnlCondition, QStringLiteral("库  位:")));
    criteria->addWidget(cboCk);
    criteria->addWidget(criteriaLabel(pnlCondition, QStringLiteral("查询日期:")));
    criteria->addWidget(dtpQsrq);
    criteria->addWidget(criteriaLabel(pnlCondition, QStringLiteral("至")));
    criteria->addWidget(dtpJzrq);
    criteria->addWidget(criteriaLabel(pnlCondition, QStringLiteral("拼音码:")));
    criteria->addWidget(edtPym);
    criteria->addWidget(LblFL);
    criteria->addStretch();

    ui::connectGuarded(btnSearch, &QToolButton::clicked, this, [this] { btnSearchClick(); });
    ui::connectGuarded(btnPrint, &QToolButton::clicked, this, &TfrmMovementQuery::btnPrintClick);
    ui::connectGuarded(btnPreview, &QToolButton::clicked, this, &TfrmMovementQuery::btnPreviewClick);
    ui::connectGuarded(edtPym, &QLineEdit::textChanged, this, [this] { edtPymChange(); });
    ui::connectGuarded(cboCk, &QComboBox::currentIndexChanged, this, &TfrmMovementQuery::cboCkChange);
}

// Stops at the first step that fails, so no search runs without a warehouse list or a category
// tree. The helpers have already shown the message by then.
void TfrmMovementQuery::InitForm()
{
    {
        // Without the blockers, clearing the fields would run edtPymChange and cboCkChange in the
        // middle of the setup.
        const QSignalBlocker blockText(edtPym);
        const QSignalBlocker blockCombo(cboCk);
        cboCk->clear();
        edtPym->clear();
    }
    if (!FillWarehouses(cboCk))
        return;
    if (!LoadTreeRoot())
        return;
    // Taken from the server, not the local clock, and read once so that both dates agree even
    // around midnight.
    const QDate today = SysData->ServerDateTime().date();
    dtpQsrq->setDate(today);
    dtpJzrq->setDate(today);
    btnSearchClick();
}

void TfrmMovementQuery::ApplyFilter()
{
    if (!QryList->isOpen())
        return;
    QryList->setFilter(CurrentFilter());
}

// Builds the row predicate and, as a side effect, updates the category label, so label and filter
// stay in step. A criterion that is not set adds no condition.
db::Dataset::RowPredicate TfrmMovementQuery::CurrentFilter()
{
    QString label;
    const QString category = CategoryCondition(tvType->currentItem(), &label);
    LblFL->setText(label);
    return parseFilter(JoinConditions({category, PinyinCondition(edtPym->text())}));
}

void TfrmMovementQuery::RunQuery()
{
    QryList->close();
    // The end date is passed as the following day, so the statement has to treat it as exclusive:
    // a search from the 1st to the 30th passes the 1st and the 31st and covers the whole of the
    // 30th. The statement is kept because PrintReport reuses it.
    m_statement = ListStatement(comboValue(cboCk), dtpQsrq->date(), dtpJzrq->date().addDays(1));
    TSysDataModule::OpenList(*QryList, m_statement, CurrentFilter());
}

void TfrmMovementQuery::btnSearchClick()
{
    // Equal dates are a valid range of one day. A reversed range also closes the list, so that
    // earlier rows do not remain under dates they don't belong to.
    if (dtpQsrq->date() > dtpJzrq->date()) {
        QryList->close();
        AppMessage.ShowInfo(QStringLiteral("查询日期的起始日期不能晚于截止日期！"));
        return;
    }
    // Read before RunQuery closes the list, so that LocateCode can return to the same goods
    // afterwards.
    const QString code = CurrentCode(*QryList);
    dbgList->setUpdatesEnabled(false);
    try {
        RunQuery();
    } catch (...) {
        // Painting must be switched on again before the exception leaves, or the grid would stay
        // frozen. The message is left to whoever catches it.
        QryList->close();
        dbgList->setUpdatesEnabled(true);
        throw;
    }
    LocateCode(*QryList, code);
    dbgList->setUpdatesEnabled(true);
}

void TfrmMovementQuery::edtPymChange()
{
    ApplyFilter();
}

// The loaded rows belong to the previous warehouse, so they are removed until the next search.
void TfrmMovementQuery::cboCkChange()
{
    QryList->close();
}

// Does nothing without rows. The report gets the filter as text, built from the same two
// conditions as CurrentFilter, so that it covers the rows on screen.
void TfrmMovementQuery::PrintReport(bool preview)
{
    if (!QryList->isOpen() || QryList->isEmpty())
        return;
    TRepArrayVariable variables{{QStringLiteral("KuWeiMC"), cboCk->currentText()},
                                {QStringLiteral("SJFW"), dtpQsrq->date().toString(kDateText) + QStringLiteral("--")
                                                             + dtpJzrq->date().toString(kDateText)}};
    variables += OwnVariables();
    variables.append({QStringLiteral("SPFL"), LblFL->text()});
    QString label;
    const QString filter = JoinConditions({CategoryCondition(tvType->currentItem(), &label),
                                           PinyinCondition(edtPym->text())});
    SysData->PrintList(m_statement, filter, TemplateName(), variables, preview);
}

// Returns an empty string when the arguments are acceptable, otherwise the refusal to show. "-1"
// stands for all warehouses and skips the warehouse checks, including the one on costing: "-1"
// with ViewMode 1 passes, while a single warehouse with JiJiaFS 0 and ViewMode 1 is refused.
QString CheckMovementQueryArguments(const QString &KuFangBM, int ViewMode, const QString &failurePrefix)
{
    if (KuFangBM != QLatin1String("-1")) {
        const TWarehouseCheck warehouse = CheckWarehouseArgument(KuFangBM, failurePrefix);
        if (!warehouse.refusal.isEmpty())
            return warehouse.refusal;
        if (warehouse.JiJiaFS == 0 && ViewMode == 1)
            return QStringLiteral("当前库房采用无成本计价方式，不能进行成本查询！");
    }
    if (ViewMode != 0 && ViewMode != 1)
        return QStringLiteral("参数错误：查看方式无效！");
    return QString();
}

} // namespace stock
