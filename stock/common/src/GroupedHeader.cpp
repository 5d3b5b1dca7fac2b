/*
 * Draws a horizontal table header in two levels, taking both from one model title split at a
 * separator. Neighbouring visible columns with the same group text look like one wide cell above
 * their own titles, though each column paints just its own slice of it. Titles are read from the
 * model on each use, so nothing about groups is stored and moved or hidden columns regroup by
 * themselves. Painting and mouse handling share the same band height, which is zero when no column
 * has a group.
 */
#include "stock/GroupedHeader.h"
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace stock {
namespace {

// Parts a two-level title: "期初|数量" is the group "期初" over the column's own "数量".
constexpr QChar kGroupSeparator = u'|';

} // namespace

TGroupedHeader::TGroupedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // A header view built on its own starts with sections that do not react to clicks.
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignCenter);
}

// An invalid colour brings back the style's own, as paintCell applies the colour only when it is
// valid.
void TGroupedHeader::setTitleColour(const QColor &colour)
{
    m_titleColour = colour;
    viewport()->update();
}

QString TGroupedHeader::groupTitle(int logicalIndex) const
{
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // Only the first separator counts: "A|B|C" is group "A" over "B|C". ownTitle splits at the
    // same place, so the two must change together.
    const qsizetype bar = title.indexOf(kGroupSeparator);
    return bar < 0 ? QString() : title.left(bar);
}

QString TGroupedHeader::ownTitle(int logicalIndex) const
{
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const qsizetype bar = title.indexOf(kGroupSeparator);
    return bar < 0 ? title : title.mid(bar + 1);
}

bool TGroupedHeader::hasGroups() const
{
    for (int i = 0; i < count(); ++i) {
        if (!groupTitle(i).isEmpty())
            return true;
    }
    return false;
}

int TGroupedHeader::groupRowHeight() const
{
    // For an odd height the lower row gets the spare pixel: 45 gives a band of 22 over 23.
    return hasGroups() ? height() / 2 : 0;
}

// Spans the whole run of the group in viewport coordinates, from its first visible column to its
// last, or is empty for a hidden column or one without a group.
QRect TGroupedHeader::groupRect(int logicalIndex) const
{
    const QString group = groupTitle(logicalIndex);
    if (group.isEmpty() || isSectionHidden(logicalIndex))
        return {};
    // Neighbours of the same group; hidden columns are passed over.
    const auto grouped = [&](int visual, int &edge) {
        const int logical = this->logicalIndex(visual);
        if (isSectionHidden(logical))
            return true;
        if (groupTitle(logical) != group)
            return false;
        edge = visual;
        return true;
    };
    int first = visualIndex(logicalIndex);
    int last = first;
    // With visible A, hidden B, visible A, a walk left from the third column passes the second and
    // sets first to 0, so the group joins across the hidden one.
    for (int v = first - 1; v >= 0 && grouped(v, first); --v) {
    }
    for (int v = last + 1; v < count() && grouped(v, last); ++v) {
    }
    const int left = sectionViewportPosition(this->logicalIndex(first));
    const int right = sectionViewportPosition(this->logicalIndex(last)) + sectionSize(this->logicalIndex(last));
    return QRect(left, 0, right - left, groupRowHeight());
}

QSize TGroupedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (hasGroups())
        size.setHeight(2 * size.height());
    return size;
}

QSize TGroupedHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Measured on the column's own title: the group title spans several columns.
    QStyleOptionHeader option;
    initStyleOptionForIndex(&option, logicalIndex);
    option.text = ownTitle(logicalIndex);
    QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    // Leaves room for the sort arrow, so that showing it does not cut the title.
    if (isSortIndicatorShown())
        size.rwidth() += size.height() + style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
    return size;
}

void TGroupedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString group = groupTitle(logicalIndex);
    // A column without a group uses the full height for its title.
    if (group.isEmpty()) {
        paintCell(painter, rect, ownTitle(logicalIndex), logicalIndex, true);
        return;
    }
    // Each column paints its slice of the group's cell, so the group reads as one cell.
    const int band = groupRowHeight();
    // The group text is centred over the full span, while the clip keeps each column from painting
    // over its neighbours' slices.
    QRect span = groupRect(logicalIndex);
    span.moveTop(rect.top());
    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), band), Qt::IntersectClip);
    paintCell(painter, span, group, logicalIndex, false);
    painter->restore();
    paintCell(painter, QRect(rect.left(), rect.top() + band, rect.width(), rect.height() - band),
              ownTitle(logicalIndex), logicalIndex, true);
}

void TGroupedHeader::paintCell(QPainter *painter, const QRect &rect, const QString &text, int logicalIndex,
                               bool own) const
{
    QStyleOptionHeader option;
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    option.text = text;
    option.textAlignment = Qt::AlignCenter;
    // Sorting, pressing and position belong to a single column; kept here, they would make the
    // slices of one group look different.
    if (!own) {
        option.sortIndicator = QStyleOptionHeader::None;
        option.icon = QIcon();
        option.position = QStyleOptionHeader::Middle;
        option.selectedPosition = QStyleOptionHeader::NotAdjacent;
        option.state &= ~(QStyle::State_Sunken | QStyle::State_On);
    }
    if (m_titleColour.isValid()) {
        option.palette.setColor(QPalette::Button, m_titleColour);
        option.palette.setColor(QPalette::Window, m_titleColour);
    }
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
}

// True where a press would hit the group's title rather than a column. With a grip of 4 and a
// section from 100 to 180, x must lie from 105 to 175.
bool TGroupedHeader::onGroupTitle(const QPoint &pos) const
{
    if (pos.y() >= groupRowHeight())
        return false;
    const int logical = logicalIndexAt(pos);
    if (logical < 0 || groupTitle(logical).isEmpty())
        return false;
    // Near a divider the press resizes, as anywhere on the header.
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(logical);
    const int right = left + sectionSize(logical);
    return pos.x() - left > grip && right - pos.x() > grip;
}

void TGroupedHeader::mousePressEvent(QMouseEvent *event)
{
    // The press is swallowed, so clicking a group title neither sorts nor selects the one column
    // that happens to lie beneath it.
    if (onGroupTitle(event->position().toPoint())) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void TGroupedHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (onGroupTitle(event->position().toPoint())) {
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

} // namespace stock
