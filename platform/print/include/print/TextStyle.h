#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

namespace print {

// Font family of reports: Noto's CJK face, so Chinese and Latin text print alike.
QString defaultFontFamily();

// How a text prints. Font sizes are pixels of 1/96 inch, the unit the layouts
// are given in ("12 pixels high").
struct TextStyle {
    QString family; // empty: the report's font family
    double sizePx = 12.0;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;

    // The font, sized in points so that every device prints it the same size.
    QFont font(const QString &fallbackFamily) const;
    double sizeMm() const { return sizePx * 25.4 / 96.0; }

    bool operator==(const TextStyle &) const = default;
};

} // namespace print
