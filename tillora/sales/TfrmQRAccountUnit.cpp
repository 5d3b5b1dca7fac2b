/*
 * Builds the printed receipt in two fixed layouts, one for bills and one for card recharges, and
 * sends the one chosen by PrintMode to the printer. The constructor creates both, then FormCreate
 * fits the bill layout to the data: without lines the line bands go, without a card the card block
 * goes. The bill's data sets therefore have to be filled before the form is created. Afterwards
 * the caller may set texts through the label members, and each Print lays the report out afresh.
 */
#include "TfrmQRAccountUnit.h"
#include "TDMod.h"
#include "print/Printing.h"

namespace tillora {

// Does not own the form; PrintReceipt sets it for the length of one print.
TfrmQRAccountUnit *frmQRAccountUnit = nullptr;

// The reports know their data sets by these names: setDataset registers one and the fields refer
// to it, so both sides have to use the same constant.
const QString TfrmQRAccountUnit::AccountUnitData = QStringLiteral("ADOQueryAccountUnit");
const QString TfrmQRAccountUnit::LargessDetailData = QStringLiteral("ADOQueryPrintConsume_LargessDetail");

namespace {

using print::BandKind;

// Positions and sizes in the layouts share the unit of this paper width; the columns below end at
// 72 to stay within it.
constexpr double kPaperWidth = 72.2;
constexpr double kPaperHeight = 94.2;
constexpr double kRowHeight = 4.5;   // 12-pixel text
constexpr double kLargeHeight = 6.0; // 16-pixel text
constexpr double kRule = 0.2;

print::PageSetup receiptPaper()
{
    // Only the bottom has a margin, so the bands can use the whole paper width.
    return print::PageSetup::custom(kPaperWidth, kPaperHeight, QMarginsF(0, 0, 0, 1.0));
}

print::TextObject &heading(print::Band &band, const QString &name, double y, const QString &caption)
{
    return band.addText(name, {0, y, kPaperWidth, kLargeHeight}, caption)
        .setFontSize(16)
        .setBold()
        .setAlignment(Qt::AlignHCenter);
}

print::TextObject &footer(print::Band &band, const QString &name, double y, const QString &caption)
{
    return band.addText(name, {0, y, kPaperWidth, 5.0}, caption).setFontSize(15).setAlignment(Qt::AlignHCenter);
}

print::TextObject &label(print::Band &band, const QString &name, double x, double y, double width,
                         const QString &caption)
{
    return band.addText(name, {x, y, width, kRowHeight}, caption);
}

print::TextObject &field(print::Band &band, const QString &name, double x, double y, double width,
                         const QString &dataset, const QString &column)
{
    return band.addField(name, {x, y, width, kRowHeight}, dataset, column);
}

// Geometry of the sales summary band: the card block sits between the
// payment row and the closing rule; without it the rule and footer move up.
constexpr double kCardBlockTop = 24.5;
// Two rows and their gaps: 2 * 4.5 + 1.0 = 10.0, which puts kSummaryRuleTop at 34.5.
// RemoveCardBlock moves things up by exactly this height, so it has to follow any change to the
// block's rows.
constexpr double kCardBlockHeight = 2 * kRowHeight + 1.0;
constexpr double kSummaryRuleTop = kCardBlockTop + kCardBlockHeight;

} // namespace

TfrmQRAccountUnit::TfrmQRAccountUnit(TDMod &dm, QObject *owner, int mode)
    : QObject(owner)
    , PrintMode(mode)
    , m_dm(dm)
{
    // Both layouts are built whatever the mode, so the label members of either are set. FormCreate
    // comes last because it changes parts made by BuildSalesLayout.
    BuildSalesLayout();
    BuildRechargeLayout();
    FormCreate();
}

TfrmQRAccountUnit::~TfrmQRAccountUnit() = default;

void TfrmQRAccountUnit::BuildSalesLayout()
{
    QuickRep1.setTitle(QStringLiteral("收银小票"));
    QuickRep1.setPage(receiptPaper());
    QuickRep1.setCopies(1);
    QuickRep1.setPrintIfEmpty(true);
    // The data sets belong to TDMod and are passed by address, so dm has to outlive this form.
    QuickRep1.setDataset(AccountUnitData, &m_dm.ADOQueryAccountUnit);
    QuickRep1.setDataset(LargessDetailData, &m_dm.ADOQueryPrintConsume_LargessDetail);
    const QString &bill = AccountUnitData;

    auto &title = QuickRep1.addBand(BandKind::Title, 26, QStringLiteral("TitleBand1"));
    QRLabel14 = &heading(title, QStringLiteral("QRLabel14"), 1.0, QStringLiteral("主标题"));
    QRLabel2 = &heading(title, QStringLiteral("QRLabel2"), 7.5, QStringLiteral("副标题"));
    title.addRule(QStringLiteral("QRShape1"), 14.0, kPaperWidth, kRule);
    // The columns fit the paper: 1 + 18 = 19 starts the number, 37 + 17 = 54 starts the cashier's
    // code, which ends at 72.
    label(title, QStringLiteral("QRLabel3"), 1, 15, 18, QStringLiteral("单    号："));
    field(title, QStringLiteral("QRDBText1"), 19, 15, 17, bill, QStringLiteral("单号"));
    label(title, QStringLiteral("QRLabel4"), 37, 15, 17, QStringLiteral("收 银 员："));
    field(title, QStringLiteral("QRDBText2"), 54, 15, 18, bill, QStringLiteral("收银员代码"));
    label(title, QStringLiteral("QRLabel5"), 1, 20, 18, QStringLiteral("消费日期："));
    field(title, QStringLiteral("QRDBText3"), 19, 20, 53, bill, QStringLiteral("结算时间"));
    title.addRule(QStringLiteral("QRShape2"), 25.5, kPaperWidth, kRule);

    auto &lines = QuickRep1.addBand(BandKind::Detail, kRowHeight, QStringLiteral("QRSubDetailLargess"));
    lines.setDataset(LargessDetailData);
    // The x positions match those of the titles in QRBandLargessTitle; a column has to be moved in
    // both bands.
    field(lines, QStringLiteral("QRDBText4"), 1, 0, 30, LargessDetailData, QStringLiteral("菜品名称"));
    field(lines, QStringLiteral("QRDBText5"), 31, 0, 13, LargessDetailData, QStringLiteral("单价"));
    // The quantity ends under its title, well clear of the amount that follows it.
    field(lines, QStringLiteral("QRDBText6"), 44, 0, 7, LargessDetailData, QStringLiteral("数量"))
        .setAlignment(Qt::AlignRight);
    field(lines, QStringLiteral("QRDBText7"), 56, 0, 16, LargessDetailData, QStringLiteral("金额"));
    QRSubDetailLargess = &lines;

    auto &lineHeader = QuickRep1.addDetailHeader(lines, 5.5, QStringLiteral("QRBandLargessTitle"));
    // Title 26, column titles 5.5 and summary 41.5 leave 20.2 of the 93.2 usable height, room for
    // 4 lines of 4.5. A longer bill runs on to another page, where the columns need their titles
    // again.
    lineHeader.setReprintOnNewPage(true);
    label(lineHeader, QStringLiteral("QRLabel6"), 1, 0.5, 30, QStringLiteral("产品名称"));
    label(lineHeader, QStringLiteral("QRLabel7"), 31, 0.5, 13, QStringLiteral("单价"));
    label(lineHeader, QStringLiteral("QRLabel8"), 44, 0.5, 10, QStringLiteral("数量"));
    label(lineHeader, QStringLiteral("QRLabel9"), 56, 0.5, 16, QStringLiteral("金额"));
    QRBandLargessTitle = &lineHeader;

    // Leaves room below the rule for the footer: 34.5 + 7.0 = 41.5, with the footer from 36.0 to
    // 41.0.
    auto &summary = QuickRep1.addBand(BandKind::Summary, kSummaryRuleTop + 7.0, QStringLiteral("SummaryBand1"));
    summary.addRule(QStringLiteral("QRShape3"), 0.5, kPaperWidth, kRule);
    label(summary, QStringLiteral("QRLabel10"), 1, 1.5, 13, QStringLiteral("折扣率："));
    field(summary, QStringLiteral("QRDBText8"), 14, 1.5, 6, bill, QStringLiteral("实收折扣率"));
    label(summary, QStringLiteral("QRLabel11"), 20, 1.5, 4, QStringLiteral("%"));
    label(summary, QStringLiteral("QRLabel12"), 37, 1.5, 13, QStringLiteral("折扣额："));
    field(summary, QStringLiteral("QRDBText9"), 50, 1.5, 22, bill, QStringLiteral("折扣金额"));
    label(summary, QStringLiteral("QRLabel19"), 1, 7.5, 18, QStringLiteral("合    计："));
    // The 6.0 high amount starts 1.0 above its 4.5 high label, so their lower edges come out close
    // together, at 12.5 and 12.0.
    summary.addField(QStringLiteral("QRDBText11"), {19, 6.5, 50, kLargeHeight}, bill, QStringLiteral("应收金额"))
        .setMask(QStringLiteral("0.00"))
        .setFontSize(16)
        .setBold();
    label(summary, QStringLiteral("QRLabel20"), 1, 14, 18, QStringLiteral("实收金额："));
    summary.addField(QStringLiteral("QRDBText12"), {19, 13, 50, kLargeHeight}, bill, QStringLiteral("实收金额"))
        .setMask(QStringLiteral("0.00"))
        .setFontSize(16)
        .setBold();
    label(summary, QStringLiteral("QRLabel21"), 1, 19.5, 18, QStringLiteral("付款方式："));
    field(summary, QStringLiteral("QRDBText13"), 19, 19.5, 53, bill, QStringLiteral("付款方式"));
    QRLabelMemCardID = &label(summary, QStringLiteral("QRLabelMemCardID"), 1, kCardBlockTop, 18,
                              QStringLiteral("会员卡号："));
    QRDBText10 = &field(summary, QStringLiteral("QRDBText10"), 19, kCardBlockTop, 14, bill,
                        QStringLiteral("会员卡编号"));
    QRLabel13 = &label(summary, QStringLiteral("QRLabel13"), 33, kCardBlockTop, 39, QString());
    QRLabelBalance = &label(summary, QStringLiteral("QRLabelBalance"), 1, kCardBlockTop + kRowHeight + 0.5, 71,
                            QString());
    // RemoveCardBlock looks this rule up by name, so the name has to stay the same in both places.
    summary.addRule(QStringLiteral("QRShape4"), kSummaryRuleTop + 0.5, kPaperWidth, kRule);
    QRLabel17 = &footer(summary, QStringLiteral("QRLabel17"), kSummaryRuleTop + 1.5, QStringLiteral("欢迎再次光临"));
}

// No data set is attached here: the caller writes the values into the labels, and a label it
// leaves alone prints its bare caption.
void TfrmQRAccountUnit::BuildRechargeLayout()
{
    QuickRep4.setTitle(QStringLiteral("充值小票"));
    QuickRep4.setPage(receiptPaper());
    QuickRep4.setCopies(1);
    QuickRep4.setPrintIfEmpty(true);

    auto &title = QuickRep4.addBand(BandKind::Title, 26, QStringLiteral("TitleBand4"));
    QRLabel15 = &heading(title, QStringLiteral("QRLabel15"), 1.0, QStringLiteral("主标题"));
    QRLabel16 = &heading(title, QStringLiteral("QRLabel16"), 7.5, QStringLiteral("副标题"));
    title.addRule(QStringLiteral("QRShape5"), 14.0, kPaperWidth, kRule);
    QRLabel57 = &label(title, QStringLiteral("QRLabel57"), 1, 15, 71, QStringLiteral("收 银 员："));
    QRLabel55 = &label(title, QStringLiteral("QRLabel55"), 1, 20, 71, QStringLiteral("充值日期："));
    title.addRule(QStringLiteral("QRShape6"), 25.5, kPaperWidth, kRule);

    auto &summary = QuickRep4.addBand(BandKind::Summary, 41, QStringLiteral("SummaryBand4"));
    QRLabel68 = &label(summary, QStringLiteral("QRLabel68"), 1, 1, 71, QStringLiteral("会员卡号："));
    QRLabel18 = &label(summary, QStringLiteral("QRLabel18"), 1, 6, 71, QStringLiteral("顾客名称："));
    QRLabel66 = &summary.addText(QStringLiteral("QRLabel66"), {1, 11, 71, kLargeHeight}, QStringLiteral("充前余额："))
                     .setFontSize(16)
                     .setBold();
    QRLabel75 = &summary.addText(QStringLiteral("QRLabel75"), {1, 17.5, 71, kLargeHeight}, QStringLiteral("充后余额："))
                     .setFontSize(16)
                     .setBold();
    QRLabel73 = &label(summary, QStringLiteral("QRLabel73"), 1, 24, 71, QStringLiteral("实收金额："));
    QRLabel76 = &label(summary, QStringLiteral("QRLabel76"), 1, 29, 71, QStringLiteral("卡内积分："));
    summary.addRule(QStringLiteral("QRShape7"), 34.5, kPaperWidth, kRule);
    QRLabel67 = &footer(summary, QStringLiteral("QRLabel67"), 35.5, QStringLiteral("欢迎再次光临"));
}

void TfrmQRAccountUnit::FormCreate()
{
    if (PrintMode != 0)
        return;
    // No lines: the receipt goes from the title straight to the summary.
    if (m_dm.ADOQueryPrintConsume_LargessDetail.isEmpty()) {
        QRBandLargessTitle->setEnabled(false);
        QRSubDetailLargess->setEnabled(false);
    }
    // Trimmed, so a number made of blanks counts as no card.
    const QString cardNo = m_dm.ADOQueryAccountUnit.asString(QStringLiteral("会员卡编号")).trimmed();
    if (cardNo.isEmpty()) {
        RemoveCardBlock();
        return;
    }
    const std::optional<ReceiptCard> card = m_dm.ReceiptCardOf(cardNo);
    if (!card) {
        // A card number the card table does not know: the number alone, no kind or balance.
        return;
    }
    const QString &kind = card->kind;
    QRLabel13->setText(QStringLiteral("(") + kind + QStringLiteral(")"));
    // Only stored value and count cards show a balance before the points; for the other kinds the
    // line gives the points alone.
    if (const TMemberCardKind k = memberCardKindOf(kind); k == TMemberCardKind::StoredValue || k == TMemberCardKind::Count)
        QRLabelBalance->setText(QStringLiteral("卡 余 额： ") + card->balance + QStringLiteral("  ") + QStringLiteral("卡 积 分：")
                                + card->points);
    else
        QRLabelBalance->setText(QStringLiteral("卡 积 分： ") + card->points);
}

// Must run at most once per form, since each call shifts the rule and the footer by another 10.0.
void TfrmQRAccountUnit::RemoveCardBlock()
{
    print::Band *summary = QuickRep1.band(QStringLiteral("SummaryBand1"));
    for (print::TextObject *object : {QRLabelMemCardID, QRDBText10, QRLabel13, QRLabelBalance})
        object->setVisible(false);
    // Close the gap: the closing rule and the footer move up over the block.
    auto *rule = static_cast<print::LineObject *>(summary->object(QStringLiteral("QRShape4")));
    // The rule goes from 35.0 to 25.0, the footer from 36.0 to 26.0 and the band height from 41.5
    // to 31.5. The payment row ends at 24.0, so nothing overlaps.
    rule->setLine(rule->line().translated(0, -kCardBlockHeight));
    QRLabel17->setRect(QRLabel17->rect().translated(0, -kCardBlockHeight));
    summary->setHeight(summary->height() - kCardBlockHeight);
}

print::Report &TfrmQRAccountUnit::Layout()
{
    // Any mode but 1 gives the bill layout, yet FormCreate fits it to the bill only for mode 0.
    return PrintMode == 1 ? QuickRep4 : QuickRep1;
}

print::PreparedReport TfrmQRAccountUnit::PrepareLayout()
{
    // Prepared anew on each call, which is how a subtitle changed between two prints reaches the
    // stub.
    return Layout().prepare();
}

void TfrmQRAccountUnit::Print()
{
    print::printDirect(PrepareLayout());
}

} // namespace tillora
