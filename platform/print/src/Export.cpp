/*
 * Writes a prepared report as PDF, CSV, HTML or plain text. CSV and HTML share dataRows, which
 * drops repeated bands and page footers so that the rows of all pages read as one continuous
 * table. Plain text keeps each page whole and places its texts on a character grid by their
 * printed positions. PDF output is passed to writePdf, while the other formats are built in memory
 * as strings and saved as UTF-8.
 */
#include "print/Export.h"
#include "print/PrintError.h"
#include "print/Printing.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace print {
namespace {

bool leftOutOfData(const PrintedBand &band)
{
    return band.repeated || band.kind == BandKind::PageFooter;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a "b" becomes "a ""b""".
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString htmlAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

// Columns a character takes on a character grid: East Asian wide and
// full-width characters two, others one.
int columnsOf(char32_t c)
{
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F)
                      || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
                      || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
                      || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

// Counts whole code points, so a character outside the basic plane is not counted as two
// surrogates. "金额A" takes 2 + 2 + 1 = 5 columns.
int columnsOf(const QString &text)
{
    int columns = 0;
    for (char32_t c : text.toUcs4())
        columns += columnsOf(c);
    return columns;
}

constexpr double kMmPerColumn = 1.6; // a Latin character of 12-pixel text

QString pageAsText(const PreparedPage &page, double leftMarginMm)
{
    QStringList lines;
    for (const auto &row : page.rows()) {
        QString line;
        int used = 0; // columns taken by `line`
        for (const PrintedText *text : row) {
            if (text->text.isEmpty())
                continue;
            const int width = columnsOf(text->text);
            const QRectF r = text->rectMm.translated(-leftMarginMm, 0);
            int start = int(std::lround(r.left() / kMmPerColumn));
            // Aligned texts are placed by the edge or centre they keep on paper. A right edge at
            // 40 mm is column 40 / 1.6 = 25, so a right-aligned text of 7 columns starts at 18.
            if (text->style.alignment & Qt::AlignRight)
                start = int(std::lround(r.right() / kMmPerColumn)) - width;
            else if (text->style.alignment & Qt::AlignHCenter)
                start = int(std::lround(r.center().x() / kMmPerColumn)) - width / 2;
            // A text that would touch or overlap the one before moves right to leave one space,
            // and the first never starts left of column 0. This also keeps the padding count below
            // from going negative.
            start = std::max(start, used == 0 ? 0 : used + 1);
            line += QString(start - used, u' ') + text->text;
            used = start + width;
        }
        lines.append(line);
    }
    return lines.join(u'\n') + u'\n';
}

// QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
// was. Any failed step throws PrintError.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PrintError(QStringLiteral("无法写入文件“%1”。").arg(path));
}

} // namespace

// The pointers refer to texts inside the report, which must outlive the result. Rows are arranged
// page by page, because texts on different pages can have the same height on the paper.
QList<QList<const PrintedText *>> dataRows(const PreparedReport &report)
{
    QList<QList<const PrintedText *>> rows;
    for (const PreparedPage &page : report.pages) {
        QList<const PrintedText *> texts;
        for (const PrintedText &text : page.texts) {
            if (!leftOutOfData(page.bands[text.bandIndex]))
                texts.append(&text);
        }
        rows += arrangeInRows(texts);
    }
    return rows;
}

QString toCsv(const PreparedReport &report)
{
    QString csv;
    for (const auto &row : dataRows(report)) {
        QStringList fields;
        // An empty text still gives an empty field, so the fields after it keep their place.
        for (const PrintedText *text : row)
            fields.append(csvField(text->text));
        csv += fields.join(u',') + QStringLiteral("\r\n");
    }
    return csv;
}

QString toHtml(const PreparedReport &report)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                  "<style>table{border-collapse:collapse}td{padding:1px 6px;white-space:nowrap}</style>\n"
                                  "</head>\n<body>\n<table>\n")
                       .arg(report.title.toHtmlEscaped());
    for (const auto &row : dataRows(report)) {
        html += QStringLiteral("<tr>");
        for (const PrintedText *text : row) {
            QString style = QStringLiteral("text-align:") + htmlAlignment(text->style.alignment);
            if (text->style.bold)
                style += QStringLiteral(";font-weight:bold");
            if (text->style.colour != QColor(Qt::black))
                style += QStringLiteral(";color:") + text->style.colour.name();
            // Both values go into one arg() call, so a "%1" or "%2" inside a report text is not
            // taken for a placeholder.
            html += QStringLiteral("<td style=\"%1\">%2</td>").arg(style, text->text.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html;
}

// Pages are separated by a form feed with none after the last; headers and footers stay in, unlike
// in the CSV and HTML output.
QString toPlainText(const PreparedReport &report)
{
    QStringList pages;
    for (const PreparedPage &page : report.pages)
        pages.append(pageAsText(page, report.page.marginsMm.left()));
    return pages.join(u'\f');
}

void exportReport(const PreparedReport &report, ExportFormat format, const QString &path)
{
    switch (format) {
    case ExportFormat::Pdf:
        writePdf(report, path);
        return;
    case ExportFormat::Csv:
        // The leading bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding and show Chinese text correctly.
        writeFile(path, QByteArray("\xEF\xBB\xBF") + toCsv(report).toUtf8());
        return;
    case ExportFormat::Html:
        writeFile(path, toHtml(report).toUtf8());
        return;
    case ExportFormat::Text:
        writeFile(path, toPlainText(report).toUtf8());
        return;
    }
}

// Only the part after the last dot counts, in any letter case, so "a.b.CSV" is CSV. An unknown or
// absent suffix gives no format, and the caller has to choose.
std::optional<ExportFormat> exportFormatForFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return ExportFormat::Pdf;
    if (suffix == QLatin1String("csv"))
        return ExportFormat::Csv;
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return ExportFormat::Html;
    if (suffix == QLatin1String("txt"))
        return ExportFormat::Text;
    return std::nullopt;
}

// The patterns list the same suffixes as exportFormatForFile; a new format has to be added in
// both.
QString exportFileFilter()
{
    return QStringLiteral("PDF (*.pdf);;CSV (*.csv);;HTML (*.html *.htm);;Text (*.txt)");
}

} // namespace print
