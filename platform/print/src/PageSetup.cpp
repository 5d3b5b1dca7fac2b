/*
 * Builds page sizes in millimetres and converts them to a Qt page layout.
 */
#include "print/PageSetup.h"
#include <QPageSize>

namespace print {

PageSetup PageSetup::a4Portrait(double marginMm)
{
    return {QSizeF(210.0, 297.0), QMarginsF(marginMm, marginMm, marginMm, marginMm)};
}

PageSetup PageSetup::a4Landscape(double marginMm)
{
    return {QSizeF(297.0, 210.0), QMarginsF(marginMm, marginMm, marginMm, marginMm)};
}

PageSetup PageSetup::custom(double widthMm, double heightMm, const QMarginsF &marginsMm)
{
    return {QSizeF(widthMm, heightMm), marginsMm};
}

QPageLayout PageSetup::pageLayout() const
{
    const bool landscape = sizeMm.width() > sizeMm.height();
    // The paper is given upright and the orientation turns it: 297 x 210 becomes 210 x 297 plus
    // Landscape, while a square page stays Portrait.
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    const QPageSize paper(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // The margins are zero because the report layout already adds the report's own margins to its
    // coordinates.
    return QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace print
