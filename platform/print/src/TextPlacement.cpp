#include "print/TextPlacement.h"
#include <QFontMetricsF>
#include <QPaintDevice>
#include <algorithm>

namespace print {
namespace {

// Room kept between the ink and the box's edges, where a box's rules run.
constexpr double kInsetMm = 0.2;

struct Measured {
    QRectF ink;     // relative to the base line's start
    double advance; // the pen's travel
    double ascent;
    double descent;
};

Measured measure(const QFont &font, const QString &text, const QPaintDevice *device)
{
    const QFontMetricsF metrics(font, const_cast<QPaintDevice *>(device));
    return {metrics.tightBoundingRect(text), metrics.horizontalAdvance(text), metrics.ascent(), metrics.descent()};
}

} // namespace

PlacedText placeText(const PrintedText &text, const QString &reportFamily, const QPaintDevice *device)
{
    const double dotsPerMmX = device->logicalDpiX() / 25.4;
    const double dotsPerMmY = device->logicalDpiY() / 25.4;
    const QRectF box(text.rectMm.left() * dotsPerMmX, text.rectMm.top() * dotsPerMmY,
                     text.rectMm.width() * dotsPerMmX, text.rectMm.height() * dotsPerMmY);
    // The inset only where the box leaves room for it.
    const double insetX = std::min(kInsetMm * dotsPerMmX, box.width() / 10.0);
    const double insetY = std::min(kInsetMm * dotsPerMmY, box.height() / 10.0);
    const QRectF room = box.adjusted(insetX, insetY, -insetX, -insetY);

    QFont font = text.style.font(reportFamily);
    Measured m = measure(font, text.text, device);
    for (int attempt = 0; attempt < 4 && (m.ink.width() > room.width() || m.ink.height() > room.height()); ++attempt) {
        double scale = 1.0;
        if (m.ink.width() > room.width())
            scale = room.width() / m.ink.width();
        if (m.ink.height() > room.height())
            scale = std::min(scale, room.height() / m.ink.height());
        font.setPointSizeF(font.pointSizeF() * scale * 0.98);
        m = measure(font, text.text, device);
    }

    const Qt::Alignment align = text.style.alignment;
    double x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() - m.advance;
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - m.advance) / 2.0;
    double y = box.top() + m.ascent;
    if (align & Qt::AlignBottom)
        y = box.bottom() - m.descent;
    else if (align & Qt::AlignVCenter)
        y = box.top() + (box.height() - m.ascent - m.descent) / 2.0 + m.ascent;
    // Keep the ink in the room (a bearing or a tall line box would push it out).
    x = std::clamp(x, room.left() - m.ink.left(), std::max(room.left() - m.ink.left(), room.right() - m.ink.right()));
    y = std::clamp(y, room.top() - m.ink.top(), std::max(room.top() - m.ink.top(), room.bottom() - m.ink.bottom()));
    return {font, QPointF(x, y), m.ink.translated(x, y)};
}

} // namespace print
