/*
 * Answers questions about a laid-out report: which bands and texts its pages hold, and how the
 * texts read as lines. The report's text list joins the page lists in page order. For rows, a page
 * hands pointers to its texts to arrangeInRows, and rowTexts() turns the result into strings.
 */
#include "print/PreparedReport.h"
#include <algorithm>

namespace print {

QStringList PreparedPage::bandNames() const
{
    QStringList names;
    for (const PrintedBand &band : bands)
        names.append(band.name);
    return names;
}

QStringList PreparedPage::textValues() const
{
    QStringList values;
    for (const PrintedText &text : texts)
        values.append(text.text);
    return values;
}

QList<QList<const PrintedText *>> arrangeInRows(QList<const PrintedText *> texts)
{
    std::stable_sort(texts.begin(), texts.end(), [](const PrintedText *a, const PrintedText *b) {
        return a->rectMm.top() < b->rectMm.top();
    });
    QList<QList<const PrintedText *>> rows;
    double rowBottom = 0;
    for (const PrintedText *text : texts) {
        // The first text of a row fixes its bottom edge. After one at 10 to 15 mm, a text at 12 to
        // 17 (centre 14.5) joins the row, while one at 13 to 18 (centre 15.5) opens a new one.
        if (rows.isEmpty() || text->rectMm.center().y() >= rowBottom) {
            rows.append(QList<const PrintedText *>());
            rowBottom = text->rectMm.bottom();
        }
        rows.last().append(text);
    }
    for (auto &row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const PrintedText *a, const PrintedText *b) {
            return a->rectMm.left() < b->rectMm.left();
        });
    }
    return rows;
}

QList<QList<const PrintedText *>> PreparedPage::rows() const
{
    QList<const PrintedText *> all;
    // The pointers lead into this page's own list and hold only while that list is unchanged.
    for (const PrintedText &text : texts)
        all.append(&text);
    return arrangeInRows(all);
}

QStringList PreparedPage::rowTexts() const
{
    QStringList lines;
    for (const auto &row : rows()) {
        QStringList parts;
        for (const PrintedText *text : row) {
            if (!text->text.isEmpty())
                parts.append(text->text);
        }
        // A row of empty texts still gives an empty line, so the lines match rows() one to one.
        lines.append(parts.join(u' '));
    }
    return lines;
}

QStringList PreparedReport::textValues() const
{
    QStringList values;
    for (const PreparedPage &page : pages)
        values += page.textValues();
    return values;
}

const PrintedText *PreparedReport::findText(const QString &objectName, int page) const
{
    // Pages count from zero here, unlike in the preview.
    if (page < 0 || page >= pages.size())
        return nullptr;
    for (const PrintedText &text : pages[page].texts) {
        if (text.object == objectName)
            return &text;
    }
    return nullptr;
}

} // namespace print
