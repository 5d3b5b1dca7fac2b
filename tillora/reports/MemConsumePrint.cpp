/*
 * Fills a report with a title band, two lists and a page footer. The two data sets are registered
 * under fixed names, and addList builds a detail band plus a header for each name, so both lists
 * share one layout. The page has to be set before the width is read, because the title, headings
 * and rules are placed by it.
 */
#include "MemConsumePrint.h"
#include "ReportColumns.h"
#include "print/Report.h"

namespace tillora {

namespace {

constexpr double kRowHeight = 5.0;
// Each name serves twice: the data set is registered under it, and addList binds its band to it
// and uses it as a prefix, as in CardsBand and CardsHeading.
const QString kCards = QStringLiteral("Cards");
const QString kBills = QStringLiteral("Bills");

const ReportColumn kCardColumns[] = {
    {"卡号", "会员卡编号", 24},
    {"类别", "类别名称", 40},
    {"面值金额", "面值金额", 30, true, true},
    {"累计消费", "累计消费金额", 30, true, true},
    {"余额", "余额", 30, true, true},
};

// These widths add up to 180 mm and the card list's to 154 mm.
const ReportColumn kBillColumns[] = {
    {"结算时间", "结算时间", 40},
    {"帐单号", "帐单号", 38},
    {"消费额", "实际消费金额", 26, true, true},
    {"币种", "币种", 20},
    {"实收", "实收金额", 26, true, true},
    {"收银员", "收银员姓名", 30},
};

// One list: its heading and column captions, then a row per record.
void addList(print::Report &report, const QString &name, const QString &heading, std::span<const ReportColumn> columns)
{
    const double width = report.page().printableWidth();
    print::Band &rows = report.addBand(print::BandKind::Detail, kRowHeight, name + QStringLiteral("Band"));
    rows.setDataset(name);
    addColumnFields(rows, columns, name, kRowHeight);
    // The header hangs on the detail band, which therefore comes first. Its 14 mm hold the heading
    // from 1 to 7, the captions from 8 to 13 and the rule at 13.5.
    print::Band &header = report.addDetailHeader(rows, 8 + kRowHeight + 1, name + QStringLiteral("Header"));
    header.addText(name + QStringLiteral("Heading"), {0, 1, width, 6}, heading).setBold();
    addColumnCaptions(header, columns, kRowHeight, 8);
    header.addRule(name + QStringLiteral("Rule"), 8 + kRowHeight + 0.5, width);
}

} // namespace

void BuildMemConsumeReport(print::Report &report, db::Dataset *cards, db::Dataset *bills, const QString &period,
                           const QString &cardNo)
{
    report.setTitle(QStringLiteral("会员卡消费查询"));
    report.setPage(print::PageSetup::a4Portrait(10));
    report.setDataset(kCards, cards);
    report.setDataset(kBills, bills);
    const double width = report.page().printableWidth();
    print::Band &title = report.addBand(print::BandKind::Title, 18, QStringLiteral("TitleBand"));
    title.addText(QStringLiteral("QRLabelTitle"), {0, 0, width, 10}, QStringLiteral("会员卡消费查询"))
        .setFontSize(20)
        .setAlignment(Qt::AlignHCenter);
    title.addVariable(QStringLiteral("QRSysDataPrinted"), {0, 12, 60, 5}, QStringLiteral("DateTime"))
        .setFontSize(kReportFontPx);
    title.addText(QStringLiteral("QRLabelCondition"), {width - 100, 12, 100, 5}, period)
        .setFontSize(kReportFontPx)
        .setAlignment(Qt::AlignRight);
    addList(report, kCards, QStringLiteral("会员卡列表"), kCardColumns);
    // Without a card number the heading stays plain; with 1001 it ends in （卡号：1001）.
    addList(report, kBills,
            cardNo.isEmpty() ? QStringLiteral("消费记录明细") : QStringLiteral("消费记录明细（卡号：%1）").arg(cardNo),
            kBillColumns);
    print::Band &footer = report.addBand(print::BandKind::PageFooter, 6, QStringLiteral("PageFooter"));
    footer.addVariable(QStringLiteral("QRSysDataPage"), {width - 20, 1, 20, 5}, QStringLiteral("Page"))
        .setFontSize(kReportFontPx)
        .setAlignment(Qt::AlignRight);
}

} // namespace tillora
