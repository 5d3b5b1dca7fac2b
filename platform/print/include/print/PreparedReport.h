#pragma once
#include "print/Band.h"
#include "print/PageSetup.h"
#include "print/TextStyle.h"
#include <QList>
#include <QStringList>

namespace print {

// One band as it came out on a page.
struct PrintedBand {
    QString name;
    BandKind kind;
    double topMm;    // from the top edge of the paper
    double heightMm;
    bool repeated;   // printed again because a page break came (repeated headers)
};

// One text as it came out on a page; rectMm is measured from the paper's top left corner.
struct PrintedText {
    int bandIndex; // into PreparedPage::bands
    QString band;
    QString object;
    QRectF rectMm;
    QString text;
    TextStyle style;
    QVariant value; // the value behind the text (a field, variable or total); invalid for fixed text
};

struct PrintedLine {
    int bandIndex;
    QString band;
    QString object;
    QLineF lineMm;
    double widthMm;
    QColor colour;
};

// A page of a prepared report: its bands and what they printed, in the order printed.
struct PreparedPage {
    QList<PrintedBand> bands;
    QList<PrintedText> texts;
    QList<PrintedLine> lines;

    QStringList bandNames() const;
    QStringList textValues() const; // the texts in print order
    QList<QList<const PrintedText *>> rows() const; // arrangeInRows of all texts
    // rows() with each row's texts joined by one blank.
    QStringList rowTexts() const;
};

// Texts arranged as they read on paper: rows from top to bottom (texts whose
// heights overlap share a row), each row from left to right.
QList<QList<const PrintedText *>> arrangeInRows(QList<const PrintedText *> texts);

// A report laid out on pages, ready to print, preview or export.
struct PreparedReport {
    QString title;
    PageSetup page;
    QString fontFamily;
    int copies = 1;
    QList<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    QStringList textValues() const; // all pages
    const PrintedText *findText(const QString &objectName, int page = 0) const; // first print on the page
};

} // namespace print
