#pragma once
#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>

namespace print {

// Paper of a report in millimetres: the page as it is printed (width across,
// height down) and the margins inside it.
struct PageSetup {
    QSizeF sizeMm{210.0, 297.0};
    QMarginsF marginsMm{10.0, 10.0, 10.0, 10.0};

    static PageSetup a4Portrait(double marginMm);
    static PageSetup a4Landscape(double marginMm);
    static PageSetup custom(double widthMm, double heightMm, const QMarginsF &marginsMm);

    double printableWidth() const { return sizeMm.width() - marginsMm.left() - marginsMm.right(); }
    // Layout of a printer or PDF page with the paper exactly this size and no
    // device margins (the report draws its own margins).
    QPageLayout pageLayout() const;

    bool operator==(const PageSetup &) const = default;
};

} // namespace print
