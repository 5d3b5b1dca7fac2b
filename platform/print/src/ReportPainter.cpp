/*
 * Draws one laid-out page, scaling its millimetres to the resolution of the painter's device, so
 * the same page serves preview, printer and PDF.
 */
#include "print/ReportPainter.h"
#include "print/TextPlacement.h"
#include <QPaintDevice>
#include <QPainter>

namespace print {

void paintPage(QPainter &painter, const PreparedReport &report, int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= report.pageCount())
        return;
    const PreparedPage &page = report.pages[pageIndex];
    // An inch has 25.4 mm, so 1200 dpi gives about 47.24 dots per mm. Each axis has its own factor
    // because the resolutions may differ.
    const double dotsPerMmX = painter.device()->logicalDpiX() / 25.4;
    const double dotsPerMmY = painter.device()->logicalDpiY() / 25.4;
    auto toDevice = [&](const QPointF &mm) { return QPointF(mm.x() * dotsPerMmX, mm.y() * dotsPerMmY); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PrintedLine &line : page.lines) {
        QPen pen(line.colour);
        pen.setWidthF(line.widthMm * dotsPerMmY);
        // Flat caps end a line exactly at its end points instead of half a pen width beyond.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(toDevice(line.lineMm.p1()), toDevice(line.lineMm.p2())));
    }
    for (const PrintedText &text : page.texts) {
        if (text.text.isEmpty())
            continue;
        // The font is fitted to the text's box for this device, so it is worked out at paint time.
        const PlacedText placed = placeText(text, report.fontFamily, painter.device());
        painter.setFont(placed.font);
        painter.setPen(text.style.colour);
        painter.drawText(placed.baseline, text.text);
    }
    painter.restore();
}

} // namespace print
