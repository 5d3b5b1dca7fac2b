/*
 * Card top-up and spending report, for the current day or for a range of dates. The constructor
 * builds the choices, the grid and the printed page but runs no query. GetReportDataSet() turns
 * the radio buttons into a day or history request, and BuildReportSQL() then sets the printed
 * title and condition together with the query, so the paper describes the rows it shows. While
 * printing, a callback on the first column colours the total rows.
 */
#include "TfrmMemCardReport.h"
#include "ReportColumns.h"
#include "TDMod.h"
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace tillora {

namespace {

constexpr double kRowHeight = 5.0;
const QColor kPlatformBlue(0, 0, 255); // colour 16711680

// The widths add up to 190 mm. The category must stay first, because BuildLayout() attaches the
// colouring of totals to the first field.
const ReportColumn kPrintedColumns[] = {
    {"卡类别", "分类", 24},
    {"卡号", "会员卡编号", 16},
    {"余额", "余额", 18, true, true},
    {"充值金额", "充值金额", 18, true, true},
    {"消费金额", "消费金额", 18, true, true},
    {"累计消费", "累计消费金额", 18, true, true},
    {"实收金额", "实收金额", 18, true, true},
    {"充值时间", "充值时间", 38},
    {"收银员", "操作员姓名", 22, true},
};

} // namespace

TfrmMemCardReport::TfrmMemCardReport(TDMod &dm, QWidget *owner) : TfrmRepBase(owner), m_dm(dm)
{
    setWindowTitle(QStringLiteral("充值消费报表"));
    BuildChoices();
    BuildLayout();
    SetDesignDataSet(&ADOQuery1);
}

void TfrmMemCardReport::BuildChoices()
{
    auto *layout = new QHBoxLayout(pnlContainer);
    RadioButton1 = new QRadioButton(QStringLiteral("当日充值消费报表"), pnlContainer);
    RadioButton2 = new QRadioButton(QStringLiteral("历史充值消费报表"), pnlContainer);
    // Both buttons have the same parent, so Qt lets only one be checked. The day report is the
    // starting choice, and the two dates count only for the history report.
    RadioButton1->setChecked(true);
    SDateTimePicker = new QDateEdit(QDate::currentDate(), pnlContainer);
    LabelTo = new QLabel(QStringLiteral("至"), pnlContainer);
    EDateTimePicker = new QDateEdit(QDate::currentDate(), pnlContainer);
    for (QDateEdit *picker : {SDateTimePicker, EDateTimePicker}) {
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setCalendarPopup(true);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton1, RadioButton2, SDateTimePicker, LabelTo,
                                                        EDateTimePicker})
        layout->addWidget(w);
    layout->addStretch(1);
}

void TfrmMemCardReport::BuildLayout()
{
    SetGridColumns(gridColumns({{"分类", "会员卡类别"},
                                {"会员卡编号", "会员卡编号"},
                                {"余额", "余额", true},
                                {"充值金额", "充值金额", true},
                                {"消费金额", "消费金额", true},
                                {"实收金额", "实收金额", true},
                                {"累计消费金额", "累计消费金额", true},
                                {"充值时间", "充值时间"},
                                {"操作员姓名", "充值收银员"}}));

    qrReport.setTitle(QStringLiteral("会员卡充值消费报表"));
    const double width = qrReport.page().printableWidth();
    print::Band &title = qrReport.addBand(print::BandKind::Title, 18, QStringLiteral("TitleBand"));
    QRLabelTitle = &title.addText(QStringLiteral("QRLabelTitle"), {0, 0, width, 10});
    QRLabelTitle->setFontSize(27).setAlignment(Qt::AlignHCenter);
    title.addVariable(QStringLiteral("QRSysDataPrinted"), {0, 12, 60, 5}, QStringLiteral("DateTime"))
        .setFontSize(kReportFontPx);
    QRLabelCondition = &title.addText(QStringLiteral("QRLabelCondition"), {width - 100, 12, 100, 5});
    QRLabelCondition->setFontSize(kReportFontPx).setAlignment(Qt::AlignRight);

    print::Band &header = qrReport.addBand(print::BandKind::ColumnHeader, kRowHeight + 1, QStringLiteral("ColumnHeader"));
    // The captions run from 0.5 to 5.5 mm in a band 6 mm high, which leaves room for the rules
    // above and below them.
    const QList<double> edges = addColumnCaptions(header, kPrintedColumns, kRowHeight, 0.5);
    header.addRule(QStringLiteral("QRShapeTop"), 0, width);
    header.addRule(QStringLiteral("QRShapeBottom"), kRowHeight + 0.8, width);
    // Lines go between columns only, so the first and last edges are skipped: nine columns give
    // ten edges and eight lines. The 0.5 mm shift stays within the padding: at edge 24 the line is
    // at 23.5, after text that ends at 23.
    for (qsizetype i = 1; i + 1 < edges.size(); ++i)
        header.addLine(QStringLiteral("QRShapeColumn%1").arg(i), {edges[i] - 0.5, 0, edges[i] - 0.5, kRowHeight + 1});

    print::Band &detail = qrReport.addBand(print::BandKind::MasterData, kRowHeight, QStringLiteral("DetailBand"));
    detail.setDataset(ReportData);
    addColumnFields(detail, kPrintedColumns, ReportData);
    // addColumnFields() numbers its fields from 1, so QRDBText1 is the category column. The lookup
    // works only after that call.
    QRDBTextKind = qrReport.text(QStringLiteral("QRDBText1"));
    QRDBTextKind->onPrint = &TfrmMemCardReport::QRDBTextKindPrint;
    // Raises the row texts from the 9 set by addColumnFields() to 13, so this loop has to follow
    // it. The cast passes over objects that are not text; the captions are in another band and
    // keep their size.
    for (const auto &object : detail.objects()) {
        if (auto *text = dynamic_cast<print::TextObject *>(object.get()))
            text->setFontSize(13);
    }

    print::Band &footer = qrReport.addBand(print::BandKind::PageFooter, 6, QStringLiteral("PageFooter"));
    footer.addVariable(QStringLiteral("QRSysDataPage"), {width - 20, 1, 20, 5}, QStringLiteral("Page"))
        .setFontSize(kReportFontPx)
        .setAlignment(Qt::AlignRight);
}

void TfrmMemCardReport::QRDBTextKindPrint(print::PrintedText &text)
{
    // Subtotal and grand total rows are recognised by the text in the category column, with
    // surrounding spaces ignored. Other rows are set to black explicitly, so the result does not
    // depend on the colour the text arrives with.
    const QString kind = text.text.trimmed();
    const bool sum = kind == QStringLiteral("小合计") || kind == QStringLiteral("总合计");
    text.style.colour = sum ? kPlatformBlue : QColor(Qt::black);
}

db::Dataset *TfrmMemCardReport::GetReportDataSet()
{
    // Anything but the day button counts as history.
    BuildReportSQL(!RadioButton1->isChecked());
    return &ADOQuery1;
}

void TfrmMemCardReport::BuildReportSQL(bool history)
{
    const QDate from = SDateTimePicker->date();
    const QDate to = EDateTimePicker->date();
    if (history) {
        QRLabelTitle->setText(QStringLiteral("历史会员卡充值消费报表"));
        // For 1 to 31 March 2024 this prints 查询日期:2024-03-01到2024-03-31.
        QRLabelCondition->setText(QStringLiteral("查询日期:%1到%2")
                                      .arg(from.toString(QStringLiteral("yyyy-MM-dd")),
                                           to.toString(QStringLiteral("yyyy-MM-dd"))));
        m_dm.OpenCardReport(ADOQuery1, DateRange{from, to});
    } else {
        QRLabelTitle->setText(QStringLiteral("当日会员卡充值消费报表"));
        // Clears the dates a previous history run may have left, since the labels live as long as
        // the form. The day query gets no range, whatever the date pickers show.
        QRLabelCondition->setText(QString());
        m_dm.OpenCardReport(ADOQuery1, std::nullopt);
    }
}

} // namespace tillora
