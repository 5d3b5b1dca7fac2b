/*
 * Lists the member cards used in a period, shows the bills of a clicked card and prints both
 * lists. The radio buttons decide the table set, kept in m_billTable, and whether the dates can be
 * edited; for today's data both dates are forced to the business date. Control runs from the
 * search to the card list, from a clicked card to its bills, and from there to the printout, which
 * takes the card number remembered at that click.
 */
#include "TfrmQueryMemConsume.h"
#include "Captions.h"
#include "MemConsumePrint.h"
#include "DataGrid.h"
#include "ReportColumns.h"
#include "QueryWindowParts.h"
#include "ReportMessages.h"
#include "TDMod.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include "print/Printing.h"
#include "print/Report.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tillora {

// The caller supplies the opening time, and every date calculation during construction uses that
// one value. Later changes of the radio buttons read the clock themselves.
TfrmQueryMemConsume::TfrmQueryMemConsume(TDMod &dm, QWidget *owner, const QDateTime &now)
    : QDialog(owner), m_dm(dm)
{
    makeWorkAreaWindow(this, QStringLiteral("会员卡消费查询"));

    auto *group = new QGroupBox(this);
    RadioGroup1Today = new QRadioButton(QStringLiteral("查看今日营业数据"), group);
    RadioGroup1History = new QRadioButton(QStringLiteral("查看历史营业数据"), group);
    RadioGroup1Today->setChecked(true);
    auto *groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(RadioGroup1Today);
    groupLayout->addWidget(RadioGroup1History);
    LabelFrom = new QLabel(QStringLiteral("起始日期："), this);
    DatePick1 = datePicker(this);
    LabelTo = new QLabel(QStringLiteral("截至日期："), this);
    DatePick2 = datePicker(this);
    SpeedButton3 = flatButton(this, QStringLiteral("查询"));
    SpeedButton1 = flatButton(this, QStringLiteral("打印"));
    SpeedButton2 = flatButton(this, QStringLiteral("关闭"));

    DBAdvStringGrid1 = new DataGrid(&ADOQueryMemCard, this);
    // Field name first, heading second. DBAdvStringGrid1Click reads 会员卡编号 by its field name, so
    // renaming the heading 卡号 is harmless but renaming the field is not.
    DBAdvStringGrid1->source()->setColumns(gridColumns({{"会员卡编号", "卡号"},
                                                        {"类别名称", "类别"},
                                                        {"面值金额", "面值金额", true},
                                                        {"累计消费金额", "累计消费", true},
                                                        {"余额", "余额", true}}));
    DBAdvStringGrid2 = new DataGrid(&ADOQueryAccount, this);
    DBAdvStringGrid2->source()->setColumns(gridColumns({{"结算时间", "结算时间"},
                                                        {"帐单号", "帐单号"},
                                                        {"实际消费金额", "消费额", true},
                                                        {"币种", "币种"},
                                                        {"实收金额", "实收", true},
                                                        {"收银员姓名", "收银员"}}));

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(group);
    // The list type is spelled out because labels and date pickers have different pointer types,
    // from which the loop could not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelFrom, DatePick1, LabelTo, DatePick2})
        criteria->addWidget(w);
    criteria->addStretch(1);
    for (QToolButton *b : {SpeedButton3, SpeedButton1, SpeedButton2})
        criteria->addWidget(b);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(titledBox(QStringLiteral("会员卡列表"), DBAdvStringGrid1));
    splitter->addWidget(titledBox(QStringLiteral("消费记录明细"), DBAdvStringGrid2));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(splitter, 1);

    // Both buttons share one handler, which looks at the checked state itself and so need not know
    // which was clicked.
    ui::connectGuarded(RadioGroup1Today, &QRadioButton::clicked, this, &TfrmQueryMemConsume::RadioGroup1Click);
    ui::connectGuarded(RadioGroup1History, &QRadioButton::clicked, this, &TfrmQueryMemConsume::RadioGroup1Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TfrmQueryMemConsume::SpeedButton3Click);
    ui::connectGuarded(DBAdvStringGrid1, &QAbstractItemView::clicked, this,
                       &TfrmQueryMemConsume::DBAdvStringGrid1Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TfrmQueryMemConsume::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TfrmQueryMemConsume::SpeedButton2Click);

    // Opening: the radio group's handler, then both dates the business date again.
    m_billTable = BillTables::Today;
    // The setChecked call above emits no clicked signal, so the enabled state and the dates have
    // to be set up by a direct call.
    ApplyRadioGroup(now);
    SetBothDates(CurrentBusinessDate(now));
}

TfrmQueryMemConsume::~TfrmQueryMemConsume() = default;

// A business day runs past midnight up to noon. At 02:30 on 10 May the result is 9 May; at
// 12:00:00 exactly it is still 9 May, because the comparison is strict; at 12:00:01 it is 10 May.
QDate TfrmQueryMemConsume::CurrentBusinessDate(const QDateTime &now)
{
    return now.time() > QTime(12, 0, 0) ? now.date() : now.date().addDays(-1);
}

void TfrmQueryMemConsume::SetBothDates(const QDate &date)
{
    DatePick1->setDate(date);
    DatePick2->setDate(date);
}

void TfrmQueryMemConsume::RadioGroup1Click()
{
    ApplyRadioGroup(QDateTime::currentDateTime());
}

// Brings the labels, pickers, dates and m_billTable in line with the checked button. Choosing
// history leaves the dates alone, while choosing today overwrites them, so a historical range is
// lost after switching to today and back.
void TfrmQueryMemConsume::ApplyRadioGroup(const QDateTime &now)
{
    const bool history = RadioGroup1History->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{LabelFrom, DatePick1, LabelTo, DatePick2})
        w->setEnabled(history);
    if (history) {
        m_billTable = BillTables::History;
    } else {
        SetBothDates(CurrentBusinessDate(now));
        m_billTable = BillTables::Today;
    }
}

// Fills the card list from the tables chosen by the radio buttons. The range check needs no
// exception for today's data, since both dates are then equal and pass.
void TfrmQueryMemConsume::SpeedButton3Click()
{
    const DateRange range{DatePick1->date(), DatePick2->date()};
    if (range.from > range.to) {
        ui::messageBox(this, kCaptionKestrun, kBackwardsRange, ui::Icon::Information);
        return;
    }
    m_dm.OpenConsumingCards(ADOQueryMemCard, m_billTable, range);
}

// Opens the bills of the card list's current record. Before the first search there is no open card
// list, and the click is ignored.
void TfrmQueryMemConsume::DBAdvStringGrid1Click()
{
    if (!ADOQueryMemCard.isOpen())
        return;
    // Kept in a member because SpeedButton1Click later prints it as the card the bill list belongs
    // to, even if the card list has since moved to another record.
    m_billsCardNo = ADOQueryMemCard.asString(QStringLiteral("会员卡编号"));
    m_dm.OpenCardBills(ADOQueryAccount, m_billTable, {DatePick1->date(), DatePick2->date()}, m_billsCardNo);
}

// Builds a new report from the two datasets for each print and sends it straight to printing,
// without a preview.
void TfrmQueryMemConsume::SpeedButton1Click()
{
    const QString from = DatePick1->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = DatePick2->date().toString(QStringLiteral("yyyy-MM-dd"));
    // A single day is printed once: 9 May to 9 May gives 查询日期:2024-05-09, while 8 May to 9 May
    // gives 查询日期:2024-05-08到2024-05-09.
    const QString period = from == to ? QStringLiteral("查询日期:%1").arg(from)
                                      : QStringLiteral("查询日期:%1到%2").arg(from, to);
    // The remembered number counts only while a bill list is open; otherwise the report gets no
    // card number.
    const QString cardNo = ADOQueryAccount.isOpen() ? m_billsCardNo : QString();
    print::Report report;
    BuildMemConsumeReport(report, &ADOQueryMemCard, &ADOQueryAccount, period, cardNo);
    print::printDirect(report.prepare());
}

void TfrmQueryMemConsume::SpeedButton2Click()
{
    close();
}

} // namespace tillora
