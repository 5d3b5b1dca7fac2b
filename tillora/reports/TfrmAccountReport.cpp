/*
 * Daily takings report: a row of choices, a grid and a printed page over one query. The
 * constructor builds the widgets and the page, opens a first result and then fills in the cashier
 * list and the title texts. The combo box handlers change only the stored selection and the
 * visibility of the cashier choice; they run no query. GetReportDataSet() reads that selection and
 * reopens the query, so a new choice takes effect the next time it is called.
 */
#include "TfrmAccountReport.h"
#include "ReportColumns.h"
#include "TDMod.h"
#include "ui/GuardedHandler.h"
#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>

namespace tillora {

namespace {

constexpr double kMargin = 5.0;
constexpr double kRowHeight = 5.0;
constexpr int kGridFirstColumnWidth = 106;
constexpr int kGridColumnWidth = 64;
const QColor kDarkRed(185, 0, 0); // colour 185: the discount and the gifts

// The printed columns left to right: caption, field, width in millimetres.
const ReportColumn kPrintedColumns[] = {
    {"帐单号", "帐单号", 26},
    {"收银员", "收银员姓名", 14},
    {"消费额", "菜类消费金额", 13, true, true},
    {"赠送额", "赠送金额", 12, true, true},
    {"折扣额", "折扣金额", 12, true, true},
    {"折扣率", "折扣率", 11, true},
    {"抵扣券", "签单", 12, true, true},
    {"记账", "记帐", 12, true, true},
    {"免单", "公司数", 12, true, true},
    {"现金", "现金", 13, true, true},
    {"信用卡", "信用卡", 13, true, true},
    {"会员卡", "会员卡", 13, true, true},
    {"实收", "实收金额", 14, true, true},
    {"应收", "应收金额", 14, true, true},
};

} // namespace

TfrmAccountReport::TfrmAccountReport(TDMod &dm, QWidget *owner) : TfrmRepBase(owner), m_dm(dm)
{
    // The two build steps must come first: they create cbbBalance, QRLabel37 and QRLabelQueryDay,
    // which the end of the constructor writes to through pointers.
    setWindowTitle(QStringLiteral("当日汇总报表"));
    BuildChoices();
    BuildLayout();

    // The creation query: its rows are what the grid and an immediate print show.
    m_dm.OpenDailyReport(ADOQuery1, 0, 0);
    SetDesignDataSet(&ADOQuery1);
    // The selection for the next GetReportDataSet() call, which differs from the 0, 0 of the query
    // just opened. Bill type 1 matches the first entry of cbbAccountType, although that box starts
    // with nothing selected. No handler below changes m_roomType.
    m_roomType = 2;
    m_billType = 1;
    m_reportType = 0;
    m_code = QStringLiteral("0");

    // The first character is dropped and each @ separates two entries: "@000001 A@000002 B"
    // becomes "000001 A" and "000002 B". Without the mid(1), a leading @ would leave an empty
    // entry at the top.
    const QString list = m_dm.GetBalanceList().mid(1).replace(QLatin1Char('@'), QLatin1Char('\n'));
    cbbBalance->addItems(list.split(QLatin1Char('\n')));
    // The cashier box starts on the second entry. Its code is not read into m_code here; that
    // happens when the report is switched to a single cashier.
    cbbBalance->setCurrentIndex(1);
    QRLabelQueryDay->setText(m_dm.GetWorkDay());
    QRLabel37->setText(m_dm.BusinessName() + QStringLiteral("日营业报表"));
}

void TfrmAccountReport::BuildChoices()
{
    auto *layout = new QHBoxLayout(pnlContainer);
    LabelAccountReportType = new QLabel(QStringLiteral("报表类型："), pnlContainer);
    cbbAccountReportType = new QComboBox(pnlContainer);
    cbbAccountReportType->addItems({QStringLiteral("所有"), QStringLiteral("按收银员")});
    cbbAccountReportType->setCurrentIndex(0);
    LabelBalance = new QLabel(QStringLiteral("收 银 员："), pnlContainer);
    cbbBalance = new QComboBox(pnlContainer);
    cbbBalance->setMinimumWidth(140);
    LabelAccountType = new QLabel(QStringLiteral("帐单类型："), pnlContainer);
    cbbAccountType = new QComboBox(pnlContainer);
    cbbAccountType->addItems({QStringLiteral("正常收入"), QStringLiteral("废单(作废帐单)")});
    // No bill type is shown as chosen until the user picks one; until then m_billType keeps the
    // value set in the constructor.
    cbbAccountType->setCurrentIndex(-1);
    for (QWidget *w : std::initializer_list<QWidget *>{LabelAccountReportType, cbbAccountReportType, LabelBalance,
                                                        cbbBalance, LabelAccountType, cbbAccountType})
        layout->addWidget(w);
    layout->addStretch(1);

    // The activated signal comes from a user's choice, not from code, so addItems() and
    // setCurrentIndex() in the constructor do not run these handlers.
    ui::connectGuarded(cbbAccountReportType, &QComboBox::activated, this,
                       &TfrmAccountReport::cbbAccountReportTypeChange);
    ui::connectGuarded(cbbBalance, &QComboBox::activated, this, &TfrmAccountReport::cbbBalanceChange);
    ui::connectGuarded(cbbAccountType, &QComboBox::activated, this, &TfrmAccountReport::cbbAccountTypeChange);
}

void TfrmAccountReport::BuildLayout()
{
    QList<db::DatasetModel::Column> columns = gridColumns({{"帐单号", "帐单号"},
                                {"菜类消费金额", "消费额", true},
                                {"折扣率", "折扣率"},
                                {"折扣金额", "折扣额", true},
                                {"赠送金额", "赠送额", true},
                                {"现金", "现金", true},
                                {"会员卡", "会员卡", true},
                                {"公司数", "免单", true},
                                {"信用卡", "信用卡", true},
                                {"支票", "支票", true},
                                {"签单", "抵扣券", true},
                                {"记帐", "记帐", true},
                                {"实收金额", "实收金额", true},
                                {"应收金额", "应收金额", true},
                                {"凭证号", "凭证号"},
                                {"收银员姓名", "收银员"}});
    QFont bold = DBAdvGrid->font();
    bold.setBold(true);
    // The columns are matched by field name, not by position, so reordering the grid keeps the
    // bold dark red on the discount and gift amounts. Renaming a field in the table above means
    // renaming it here too.
    for (db::DatasetModel::Column &column : columns) {
        if (column.field == QStringLiteral("折扣金额") || column.field == QStringLiteral("赠送金额"))
            column.cellRoles = {{Qt::FontRole, bold}, {Qt::ForegroundRole, QBrush(kDarkRed)}};
    }
    // One width per column, all 64 except the bill number's 106. Taking the size from the list
    // keeps the two in step when a column is added.
    QList<int> widths(columns.size(), kGridColumnWidth);
    widths[0] = kGridFirstColumnWidth;
    SetGridColumns(columns, widths);

    qrReport.setTitle(QStringLiteral("日营业报表"));
    // The margin must be set before the printable width is read. A4 is 210 mm wide, so 5 mm on
    // each side leaves 200, and the printed columns take 191 of it.
    qrReport.setPage(print::PageSetup::a4Portrait(kMargin));
    const double width = qrReport.page().printableWidth();
    print::Band &title = qrReport.addBand(print::BandKind::Title, 16, QStringLiteral("TitleBand"));
    QRLabel37 = &title.addText(QStringLiteral("QRLabel37"), {0, 0, width, 8});
    QRLabel37->setFontSize(20).setBold().setAlignment(Qt::AlignHCenter);
    QRLabelQueryDay = &title.addText(QStringLiteral("QRLabelQueryDay"), {0, 10, 60, 5});
    title.addText(QStringLiteral("QRLabelPrinted"), {width - 80, 10, 26, 5}, QStringLiteral("打印时间: "))
        .setAlignment(Qt::AlignRight);
    title.addVariable(QStringLiteral("QRSysDataPrinted"), {width - 54, 10, 54, 5}, QStringLiteral("DateTime"));

    // Two rows high: addColumnCaptions gets no y and so uses the lower row, from 5 to 10 mm, which
    // leaves the upper row for the group headings.
    print::Band &header = qrReport.addBand(print::BandKind::ColumnHeader, 2 * kRowHeight, QStringLiteral("ColumnHeader"));
    const QList<double> left = addColumnCaptions(header, kPrintedColumns, kRowHeight);
    // Edges 6 and 12 enclose the six payment columns, from 抵扣券 to 会员卡: with the present widths 88
    // to 163 mm. The totals heading takes the rest of the width. Adding, removing or moving a
    // column before or inside the group means changing these indexes.
    const double payFrom = left[6];
    const double payTo = left[12];
    header.addText(QStringLiteral("QRLabelPayHeading"), {payFrom, 0, payTo - payFrom, kRowHeight},
                   QStringLiteral("付款方式"))
        .setFontSize(9)
        .setAlignment(Qt::AlignHCenter);
    header.addText(QStringLiteral("QRLabelSumHeading"), {payTo, 0, width - payTo, kRowHeight},
                   QStringLiteral("合 计 金 额"))
        .setFontSize(9)
        .setAlignment(Qt::AlignHCenter);
    // The rule sits 0.2 mm above the bottom edge, at 9.8 mm, which keeps it inside the band.
    header.addRule(QStringLiteral("QRShapeHeader"), 2 * kRowHeight - 0.2, width);

    print::Band &detail = qrReport.addBand(print::BandKind::MasterData, kRowHeight, QStringLiteral("DetailBand"));
    detail.setDataset(ReportData);
    addColumnFields(detail, kPrintedColumns, ReportData);

    print::Band &footer = qrReport.addBand(print::BandKind::PageFooter, 6, QStringLiteral("PageFooter"));
    footer.addText(QStringLiteral("QRLabelPage"), {width - 30, 1, 12, 5}, QStringLiteral("页码:"));
    footer.addVariable(QStringLiteral("QRSysDataPage"), {width - 18, 1, 18, 5}, QStringLiteral("Page"));
}

db::Dataset *TfrmAccountReport::GetReportDataSet()
{
    // Type 0 passes no cashier, so a code left in m_code from an earlier choice has no effect;
    // type 1 passes its address as the filter. The returned data set is a member and stays with
    // the form.
    if (m_reportType == 0)
        m_dm.OpenDailyReport(ADOQuery1, m_roomType, m_billType);
    else
        m_dm.OpenDailyReport(ADOQuery1, m_roomType, m_billType, &m_code);
    return &ADOQuery1;
}

void TfrmAccountReport::showEvent(QShowEvent *event)
{
    ui::runGuarded([&] {
        TfrmRepBase::showEvent(event);
        // The first show applies the starting report type, which hides the cashier choice. Later
        // shows leave the widgets and the selection as they are.
        if (!m_shown) {
            m_shown = true;
            cbbAccountReportTypeChange();
        }
    });
}

void TfrmAccountReport::cbbAccountReportTypeChange()
{
    const bool byCashier = cbbAccountReportType->currentIndex() == 1;
    LabelBalance->setVisible(byCashier);
    cbbBalance->setVisible(byCashier);
    if (byCashier) {
        // The code is read here as well as in cbbBalanceChange(), because the user may switch to
        // one cashier and accept the entry already shown. It is the first six characters: "000123
        // A" gives "000123", and a shorter text is taken whole.
        m_code = cbbBalance->currentText().left(6);
        m_reportType = 1;
    } else {
        m_reportType = 0;
    }
}

void TfrmAccountReport::cbbBalanceChange()
{
    m_code = cbbBalance->currentText().left(6);
}

void TfrmAccountReport::cbbAccountTypeChange()
{
    // Entries count from 0 and bill types from 1, so 正常收入 gives 1 and 废单 gives 2. The order of the
    // entries in BuildChoices() therefore matters.
    m_billType = cbbAccountType->currentIndex() + 1;
}

} // namespace tillora
