#pragma once
#include "print/PreparedReport.h"
#include "print/ReportPainter.h"
#include "print/TextPlacement.h"
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QStringList>
#include <algorithm>

namespace print::testing {

// A page of a prepared report painted on a white picture of dpi dots per inch,
// as the printer and the preview paint it.
inline QImage pageImage(const PreparedReport &report, int page, int dpi = 200)
{
    const QSizeF paperMm = report.page.sizeMm;
    QImage image(qRound(paperMm.width() * dpi / 25.4), qRound(paperMm.height() * dpi / 25.4),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, report, page);
    return image;
}

// Every page as pageImage() into folder, named prefix-<page>.png (for looking at).
inline void savePageImages(const PreparedReport &report, const QString &folder, const QString &prefix)
{
    QDir().mkpath(folder);
    for (int page = 0; page < report.pageCount(); ++page)
        pageImage(report, page).save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(prefix).arg(page + 1)));
}

// Whether two texts side by side on one line read as one number: the left one
// ends and the right one starts with a digit, with less than half the smaller
// font's size (about a digit's width) and no rule between their inks.
inline bool readAsOneNumber(const PrintedText &a, const QRectF &inkA, const PrintedText &b, const QRectF &inkB,
                            const QList<PrintedLine> &lines, double dotsPerMm)
{
    const bool aFirst = inkA.center().x() < inkB.center().x();
    const PrintedText &left = aFirst ? a : b;
    const PrintedText &right = aFirst ? b : a;
    const QRectF &leftInk = aFirst ? inkA : inkB;
    const QRectF &rightInk = aFirst ? inkB : inkA;
    const double top = std::max(leftInk.top(), rightInk.top());
    const double bottom = std::min(leftInk.bottom(), rightInk.bottom());
    if (bottom - top < std::min(leftInk.height(), rightInk.height()) / 2.0)
        return false; // not on one line
    if (!left.text.trimmed().back().isDigit() || !right.text.trimmed().front().isDigit())
        return false;
    const double halfEm = std::min(left.style.sizeMm(), right.style.sizeMm()) * dotsPerMm / 2.0;
    if (rightInk.left() - leftInk.right() >= halfEm)
        return false;
    for (const PrintedLine &line : lines) {
        const QLineF l(line.lineMm.p1() * dotsPerMm, line.lineMm.p2() * dotsPerMm);
        const bool between = std::min(l.x1(), l.x2()) >= leftInk.right() && std::max(l.x1(), l.x2()) <= rightInk.left();
        if (between && std::min(l.y1(), l.y2()) <= bottom && std::max(l.y1(), l.y2()) >= top)
            return false; // a column rule parts them
    }
    return true;
}

// What crosses on the pages when painted on a picture: the ink of a text on
// the ink of another text or on a rule, and numbers side by side too close to
// tell apart (readAsOneNumber). One line per fault, empty when none.
inline QStringList layoutFaults(const PreparedReport &report, int dpi = 200)
{
    QStringList faults;
    for (int page = 0; page < report.pageCount(); ++page) {
        const QImage image = pageImage(report, page, dpi);
        const PreparedPage &p = report.pages[page];
        const double dotsPerMm = dpi / 25.4;
        QList<QPair<const PrintedText *, QRectF>> inks;
        for (const PrintedText &text : p.texts) {
            if (!text.text.trimmed().isEmpty())
                inks.append({&text, placeText(text, report.fontFamily, &image).inkRect});
        }
        const auto name = [](const PrintedText *t) { return QStringLiteral("%1 \"%2\"").arg(t->object, t->text); };
        for (int i = 0; i < inks.size(); ++i) {
            for (int j = i + 1; j < inks.size(); ++j) {
                const auto &[a, inkA] = inks[i];
                const auto &[b, inkB] = inks[j];
                if (inkA.intersects(inkB))
                    faults << QStringLiteral("page %1: %2 runs into %3").arg(page + 1).arg(name(a), name(b));
                else if (readAsOneNumber(*a, inkA, *b, inkB, p.lines, dotsPerMm))
                    faults << QStringLiteral("page %1: %2 and %3 read as one number").arg(page + 1).arg(name(a), name(b));
            }
        }
        for (const PrintedLine &line : p.lines) {
            QPainterPath path(line.lineMm.p1() * dotsPerMm);
            path.lineTo(line.lineMm.p2() * dotsPerMm);
            QPainterPathStroker stroker;
            stroker.setWidth(std::max(line.widthMm * dotsPerMm, 1.0));
            stroker.setCapStyle(Qt::FlatCap);
            const QPainterPath stroke = stroker.createStroke(path);
            for (const auto &[text, ink] : inks) {
                if (stroke.intersects(ink))
                    faults << QStringLiteral("page %1: rule %2 crosses %3").arg(page + 1).arg(line.object, name(text));
            }
        }
    }
    return faults;
}

} // namespace print::testing
