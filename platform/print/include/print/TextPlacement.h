#pragma once
#include "print/PreparedReport.h"
#include <QFont>
#include <QPointF>
#include <QRectF>

class QPaintDevice;

namespace print {

// Where a printed text's glyphs go on a device: the font it prints in, the
// start of its base line and the box its ink covers (device pixels). The ink
// stays inside the text's box: a text too wide or too tall for its box prints
// in a smaller font, so that it crosses neither the rules around the box nor
// the texts beside it.
struct PlacedText {
    QFont font;
    QPointF baseline;
    QRectF inkRect;
};

PlacedText placeText(const PrintedText &text, const QString &reportFamily, const QPaintDevice *device);

} // namespace print
