/*
 * Shows a business summary for a range of dates and previews it as an A4 report. The grid and the
 * report are both tied once, in the constructor, to the window's own ADOQuerySum, so a search only
 * has to refill that dataset for both to follow. Printing therefore needs a search first. While
 * the dataset is being refilled or walked for the report, the grid's repainting is held.
 */
#include "TfrmQueryBusinessSum.h"
#include "Captions.h"
#include "DataGrid.h"
#include "ReportColumns.h"
#include "QueryWindowParts.h"
#include "ReportMessages.h"
#include "TDMod.h"
#include "print/PreviewWindow.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tillora {

namespace {

// Name under which the dataset is registered with the report. The detail band and its fields look
// it up by this same name, so all of them must use the constant.
const QString kSumData = QStringLiteral("ADOQuerySum");
const QString kCaptionEntertainment = QStringLiteral("Kestrun娱乐管理");
constexpr double kRowHeight = 5.0;

// Each row holds the field name, the printed heading and the column width. The widths add up to
// 190, the 210 mm of an A4 page less 10 on each side, so widening one column means narrowing
// another.
const ReportColumn kPrintedColumns[] = {
    {"查询日期", "查询日期", 20},
    {"帐单数量", "帐单数量", 13, true},
    {"合计金额", "实收合计", 18, true, true},
    {"现金", "现金合计", 16, true, true},
    {"信用卡", "信用卡合计", 16, true, true},
    {"会员卡", "会员卡", 16, true, true},
    {"抵扣券合计", "抵扣券合计", 17, true, true},
    {"记帐", "记帐合计", 14, true, true},
    {"免单合计", "免单合计", 16, true, true},
    {"跑单", "跑单合计", 14, true, true},
    {"赠送", "赠送合计", 14, true, true},
    {"折扣", "折扣合计", 16, true, true},
};

// Holds a widget's updates for a scope.
class HeldUpdates {
public:
    // Takes a plain pointer without owning it: the widget must live until the end of the scope.
    explicit HeldUpdates(QWidget *widget) : m_widget(widget) { m_widget->setUpdatesEnabled(false); }
    // Runs on an early return or an exception too, so a failed query cannot leave the grid frozen.
    // It switches updates on whatever their earlier state, so do not nest two holders on one
    // widget.
    ~HeldUpdates() { m_widget->setUpdatesEnabled(true); }
    // A copy would switch the updates back on when it ended, while the first holder was still in
    // scope.
    HeldUpdates(const HeldUpdates &) = delete;
    HeldUpdates &operator=(const HeldUpdates &) = delete;

private:
    QWidget *m_widget;
};

} // namespace

TfrmQueryBusinessSum::TfrmQueryBusinessSum(TDMod &dm, QWidget *owner) : QDialog(owner), m_dm(dm)
{
    makeWorkAreaWindow(this, QStringLiteral("历史汇总报表"));

    DatePick1 = datePicker(this);
    DatePick2 = datePicker(this);
    SpeedButton8 = flatButton(this, QStringLiteral("查询"));
    SpeedButton7 = flatButton(this, QStringLiteral("打印"));
    SpeedButton6 = flatButton(this, QStringLiteral("关闭"));
    DBAdvStringGrid2 = new DataGrid(&ADOQuerySum, this);

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    criteria->addWidget(DatePick1);
    criteria->addWidget(new QLabel(QStringLiteral("截至日期："), this));
    criteria->addWidget(DatePick2);
    criteria->addStretch(1);
    for (QToolButton *b : {SpeedButton8, SpeedButton7, SpeedButton6})
        criteria->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(DBAdvStringGrid2, 1);

    BuildReport();
    ui::connectGuarded(SpeedButton8, &QToolButton::clicked, this, &TfrmQueryBusinessSum::SpeedButton8Click);
    ui::connectGuarded(SpeedButton7, &QToolButton::clicked, this, &TfrmQueryBusinessSum::SpeedButton7Click);
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, &TfrmQueryBusinessSum::SpeedButton6Click);
    FormCreate();
}

TfrmQueryBusinessSum::~TfrmQueryBusinessSum() = default;

// Lays out title, column headings and one repeating row. Called once: the report keeps pointing at
// ADOQuerySum, so new searches need no rebuild.
void TfrmQueryBusinessSum::BuildReport()
{
    QuickRep1.setTitle(QStringLiteral("营业汇总表"));
    QuickRep1.setPage(print::PageSetup::a4Portrait(10));
    QuickRep1.setDataset(kSumData, &ADOQuerySum);
    // Must follow setPage, because the title, the print time and the rule are placed by this
    // width.
    const double width = QuickRep1.page().printableWidth();
    print::Band &title = QuickRep1.addBand(print::BandKind::Title, 16, QStringLiteral("TitleBand"));
    title.addText(QStringLiteral("QRLabelTitle"), {0, 0, width, 9}, QStringLiteral("营业汇总表"))
        .setFontSize(21)
        .setBold()
        .setAlignment(Qt::AlignHCenter);
    // Starting 60 short of the width and being 60 wide, it ends flush with the right edge: at a
    // width of 190 it runs from 130 to 190. From 10 to 15 in height it clears the title text,
    // which ends at 9, and fits the band of 16.
    title.addVariable(QStringLiteral("QRSysDataPrinted"), {width - 60, 10, 60, 5}, QStringLiteral("DateTime"))
        .setFontSize(kReportFontPx)
        .setAlignment(Qt::AlignRight);
    print::Band &header = QuickRep1.addBand(print::BandKind::ColumnHeader, kRowHeight + 1, QStringLiteral("ColumnHeader"));
    addColumnCaptions(header, kPrintedColumns, kRowHeight, 0);
    // The header band is one unit higher than its captions, 6 against 5, which leaves room for
    // this line at 5.5.
    header.addRule(QStringLiteral("QRShapeHeader"), kRowHeight + 0.5, width);
    print::Band &detail = QuickRep1.addBand(print::BandKind::MasterData, kRowHeight, QStringLiteral("DetailBand"));
    detail.setDataset(kSumData);
    addColumnFields(detail, kPrintedColumns, kSumData);
    // Has to come after addColumnFields, as it changes only the objects already in the band. The
    // cast skips objects that are not text, and the headings keep their own size.
    for (const auto &object : detail.objects()) {
        if (auto *text = dynamic_cast<print::TextObject *>(object.get()))
            text->setFontSize(12);
    }
}

void TfrmQueryBusinessSum::FormCreate()
{
    const QDate today = QDate::currentDate();
    DatePick1->setDate(today.addDays(-1));
    DatePick2->setDate(today);
}

// Refuses a start date after the end date and leaves the earlier result on screen. Equal dates are
// accepted.
void TfrmQueryBusinessSum::SpeedButton8Click()
{
    const DateRange range{DatePick1->date(), DatePick2->date()};
    if (range.from > range.to) {
        ui::messageBox(this, kCaptionKestrun, kBackwardsRange, ui::Icon::Information);
        return;
    }
    const HeldUpdates held(DBAdvStringGrid2);
    m_dm.OpenBusinessSummary(ADOQuerySum, range);
}

// Needs an open dataset, not a filled one: a search that found nothing still goes on to the
// preview.
void TfrmQueryBusinessSum::SpeedButton7Click()
{
    if (!ADOQuerySum.isOpen()) {
        ui::messageBox(this, kCaptionEntertainment, QStringLiteral("请执行查询操作！"), ui::Icon::Information);
        return;
    }
    // Stays in force until showModal returns, so it covers both prepare() and the time the preview
    // is open.
    const HeldUpdates held(DBAdvStringGrid2);
    print::PreviewWindow::showModal(QuickRep1.prepare(), this);
}

void TfrmQueryBusinessSum::SpeedButton6Click()
{
    close();
}

} // namespace tillora
