/*
 * Lets the operator search bills, list them, look into one and reprint its receipt. A search packs
 * the criteria into a BillQuery, keeps it in m_lastQuery and has TDMod fill its bill dataset,
 * which the upper grid shows. The three bill-class buttons run that same stored query again with
 * another state, so they act only after a first accepted search. Clicking a bill loads its items
 * and payments into two datasets of the window's own, and reprinting works from the same current
 * bill record.
 */
#include "TfrmQueryAccountUnit.h"
#include "Captions.h"
#include "DataGrid.h"
#include "ReceiptPrinting.h"
#include "ReportColumns.h"
#include "QueryWindowParts.h"
#include "ReportMessages.h"
#include "TDMod.h"
#include "print/PrintError.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tillora {

namespace {

// Bill states handed through RunLastQuery to TDMod::QueryBills. The button for all bills has no
// number here: it passes std::nullopt.
constexpr int kNormal = 1;
constexpr int kVoid = 2;

} // namespace

// Builds the widgets, then the layouts, then the connections, and calls FormCreate last because
// that writes to the date pickers. The handlers go on using dm after construction, so it must
// outlive the window.
TfrmQueryAccountUnit::TfrmQueryAccountUnit(TDMod &dm, QWidget *owner) : QDialog(owner), m_dm(dm)
{
    makeWorkAreaWindow(this, QStringLiteral("帐单查询"));

    RadioButton1 = new QRadioButton(QStringLiteral("当日帐单"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("历史帐单"), this);
    // The window opens on historical bills. setChecked does not emit clicked, so RadioButton2Click
    // is not triggered by this and FormCreate calls it directly.
    RadioButton2->setChecked(true);
    DatePick1 = datePicker(this);
    DatePick2 = datePicker(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({QStringLiteral("现金"), QStringLiteral("会员卡"), QStringLiteral("免单"),
                         QStringLiteral("信用卡"), QStringLiteral("抵扣券")});
    // With no entry selected currentText() is empty, so a search carries no payment method until
    // the operator picks one. Without this line Qt would preselect the first item, 现金.
    ComboBox1->setCurrentIndex(-1);
    EditAccountNo = new QLineEdit(this);
    EditAccountNo->setMaxLength(15);
    SpeedButton8 = flatButton(this, QStringLiteral("查询"));
    SpeedButton7 = flatButton(this, QStringLiteral("打印"));
    SpeedButton6 = flatButton(this, QStringLiteral("关闭"));
    SpeedButton5 = flatButton(this, QStringLiteral("所有帐单"));
    SpeedButton1 = flatButton(this, QStringLiteral("正常类帐单"));
    SpeedButton4 = flatButton(this, QStringLiteral("废单类帐单"));

    // The bill rows live in the data module's dataset, not in this window, unlike the two detail
    // datasets below. Anything else that reopens ADOQueryAccountUnit changes what this grid and
    // the reprint work on.
    DBAdvStringGrid2 = new DataGrid(&m_dm.ADOQueryAccountUnit, this);
    // Each entry gives the dataset's field name first and the heading shown second. The first must
    // match the query's result; the second can be reworded freely, as with 折扣金额 shown as 折扣额.
    DBAdvStringGrid2->source()->setColumns(gridColumns({{"帐单号", "帐单号"},
                                                        {"折扣率", "折扣率"},
                                                        {"折扣金额", "折扣额", true},
                                                        {"实际消费金额", "消费额", true},
                                                        {"应收金额", "应收金额", true},
                                                        {"实收金额", "实收金额", true},
                                                        {"付款方式", "付款方式"},
                                                        {"帐单打印次数", "帐单打印次数"},
                                                        {"收银员姓名", "收银员"}}));
    DBAdvStringGrid1 = new DataGrid(&ADOQueryConsume, this);
    DBAdvStringGrid1->source()->setColumns(gridColumns({{"菜品代码", "商品/服务代码"},
                                                        {"菜品名称", "商品/服务名称"},
                                                        {"单价", "单价", true},
                                                        {"数量", "数量"},
                                                        {"单位", "单位"},
                                                        {"金额", "金额", true},
                                                        {"备注", "备注"}}));
    DBAdvStringGrid3 = new DataGrid(&ADOQueryPayList, this);
    DBAdvStringGrid3->source()->setColumns(gridColumns({{"付款方式名称", "付款方式名称"},
                                                        {"付款金额", "付款金额", true},
                                                        {"应收金额", "应收金额", true},
                                                        {"备注", "卡号/备注"}}));

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(RadioButton1);
    criteria->addWidget(RadioButton2);
    criteria->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    criteria->addWidget(DatePick1);
    criteria->addWidget(new QLabel(QStringLiteral("截至日期："), this));
    criteria->addWidget(DatePick2);
    criteria->addWidget(new QLabel(QStringLiteral("付款方式："), this));
    criteria->addWidget(ComboBox1);
    criteria->addWidget(new QLabel(QStringLiteral("帐单号："), this));
    criteria->addWidget(EditAccountNo);
    criteria->addStretch(1);
    for (QToolButton *b : {SpeedButton8, SpeedButton7, SpeedButton6})
        criteria->addWidget(b);

    auto *operations = new QWidget(this);
    auto *operationsLayout = new QVBoxLayout(operations);
    for (QToolButton *b : {SpeedButton5, SpeedButton1, SpeedButton4})
        operationsLayout->addWidget(b);
    operationsLayout->addStretch(1);

    auto *details = new QHBoxLayout;
    details->addWidget(titledBox(QStringLiteral("消费明细列表"), DBAdvStringGrid1), 3);
    details->addWidget(titledBox(QStringLiteral("付款方式列表"), DBAdvStringGrid3), 2);
    auto *right = new QVBoxLayout;
    right->addWidget(titledBox(QStringLiteral("帐单列表"), DBAdvStringGrid2), 3);
    right->addLayout(details, 2);
    auto *body = new QHBoxLayout;
    body->addWidget(titledBox(QStringLiteral("操作项"), operations));
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(body, 1);

    ui::connectGuarded(RadioButton1, &QRadioButton::clicked, this, &TfrmQueryAccountUnit::RadioButton1Click);
    ui::connectGuarded(RadioButton2, &QRadioButton::clicked, this, &TfrmQueryAccountUnit::RadioButton2Click);
    ui::connectGuarded(SpeedButton8, &QToolButton::clicked, this, &TfrmQueryAccountUnit::SpeedButton8Click);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, &TfrmQueryAccountUnit::SpeedButton5Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TfrmQueryAccountUnit::SpeedButton1Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TfrmQueryAccountUnit::SpeedButton4Click);
    // This signal comes from a mouse click on a cell, so moving through the rows with the keyboard
    // does not load the details.
    ui::connectGuarded(DBAdvStringGrid2, &QAbstractItemView::clicked, this,
                       &TfrmQueryAccountUnit::DBAdvStringGrid2ClickCell);
    ui::connectGuarded(SpeedButton7, &QToolButton::clicked, this, &TfrmQueryAccountUnit::SpeedButton7Click);
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, &TfrmQueryAccountUnit::SpeedButton6Click);
    FormCreate();
}

TfrmQueryAccountUnit::~TfrmQueryAccountUnit() = default;

// Preselects yesterday to today: opened on 10 May, the range reads 9 May to 10 May. The closing
// call brings the pickers' enabled state in line with the radio button checked in the constructor.
void TfrmQueryAccountUnit::FormCreate()
{
    const QDate today = QDate::currentDate();
    DatePick1->setDate(today.addDays(-1));
    DatePick2->setDate(today);
    RadioButton2Click();
}

// Turns the radio buttons into the table set for the detail lists and the reprint. Everything
// other than a checked RadioButton2 counts as today's bills.
BillTables TfrmQueryAccountUnit::SelectedTables() const
{
    return RadioButton2->isChecked() ? BillTables::History : BillTables::Today;
}

// The dates are only greyed out, not cleared, so a range chosen earlier is there again when the
// operator returns to historical bills.
void TfrmQueryAccountUnit::RadioButton1Click()
{
    DatePick1->setEnabled(false);
    DatePick2->setEnabled(false);
}

void TfrmQueryAccountUnit::RadioButton2Click()
{
    DatePick1->setEnabled(true);
    DatePick2->setEnabled(true);
}

// Gathers the criteria and searches without a state filter. The query is stored only after the
// range check, so a rejected range leaves the previous m_lastQuery in force for the bill-class
// buttons.
void TfrmQueryAccountUnit::SpeedButton8Click()
{
    BillQuery query;
    query.history = RadioButton2->isChecked();
    query.from = DatePick1->date();
    query.to = DatePick2->date();
    query.billNoPrefix = EditAccountNo->text();
    query.payment = ComboBox1->currentText();
    // The order of the dates matters for history only; for today's bills the pickers are disabled
    // and the operator could not correct them. Equal dates pass, giving a range of one day.
    if (query.history && query.from > query.to) {
        ui::messageBox(this, kCaptionKestrun, kBackwardsRange, ui::Icon::Information);
        return;
    }
    m_lastQuery = query;
    RunLastQuery(std::nullopt);
}

// Runs the stored criteria, not what the widgets show now, so edits to the dates, prefix or
// payment method take effect only through SpeedButton8Click. Before the first accepted search
// m_lastQuery is empty and the call does nothing.
void TfrmQueryAccountUnit::RunLastQuery(std::optional<int> state)
{
    if (m_lastQuery)
        m_dm.QueryBills(*m_lastQuery, state);
}

void TfrmQueryAccountUnit::SpeedButton5Click()
{
    RunLastQuery(std::nullopt);
}

void TfrmQueryAccountUnit::SpeedButton1Click()
{
    RunLastQuery(kNormal);
}

void TfrmQueryAccountUnit::SpeedButton4Click()
{
    RunLastQuery(kVoid);
}

// Loads both detail lists for the dataset's current record; the clicked cell itself is not passed
// in. The bill number is read once, so both lists are opened for the same bill.
void TfrmQueryAccountUnit::DBAdvStringGrid2ClickCell()
{
    db::Dataset &bills = m_dm.ADOQueryAccountUnit;
    if (!bills.isOpen())
        return;
    const QString billNo = bills.asString(QStringLiteral("帐单号"));
    m_dm.OpenBillConsume(ADOQueryConsume, billNo, SelectedTables());
    m_dm.OpenBillPayments(ADOQueryPayList, billNo, SelectedTables());
}

void TfrmQueryAccountUnit::SpeedButton7Click()
{
    db::Dataset &bills = m_dm.ADOQueryAccountUnit;
    // An open result can still have no current record, for instance when no bill matched, so
    // recNo() is tested as well as isOpen(). The order counts: recNo() is asked only of an open
    // dataset.
    if (!bills.isOpen() || bills.recNo() < 0) {
        ui::messageBox(this, kCaptionKestrun, kNoBillToReprint, ui::Icon::Information);
        return;
    }
    // Only print failures are turned into a message here. Other exceptions, such as one from
    // reading the bill data, leave this handler.
    try {
        PrintBillReceipt(m_dm, this, ReceiptKind::BillReprint, bills.asString(QStringLiteral("帐单号")),
                         SelectedTables());
    } catch (const print::PrintError &e) {
        ui::messageBox(this, kCaptionKestrun, kPrintFailed + e.message(), ui::Icon::Error);
    }
}

void TfrmQueryAccountUnit::SpeedButton6Click()
{
    close();
}

} // namespace tillora
