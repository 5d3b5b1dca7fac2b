#pragma once
#include <QColor>
#include <QHeaderView>

namespace stock {

// Column titles on two levels. A title "期初|数量" (the model's header text)
// shows "数量" in its own cell under the group title "期初", which spans the
// neighbouring columns of the same group as one cell; a title without '|'
// takes the header's whole height. A press on a group title belongs to no
// column (it sorts nothing); the dividers still resize. A valid title colour
// takes the place of the style's button colour. Nothing here throws.
class TGroupedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TGroupedHeader(QWidget *parent = nullptr);

    void setTitleColour(const QColor &colour);
    QColor titleColour() const { return m_titleColour; }

    // The group part of a column's title ("" when it has none) and the part in its own cell.
    QString groupTitle(int logicalIndex) const;
    QString ownTitle(int logicalIndex) const;
    // The group title's cell in viewport coordinates: from the first to the last
    // shown column of the group; empty when the column has no group or is hidden.
    QRect groupRect(int logicalIndex) const;
    // Height of the group titles' row (0 when no column has a group).
    int groupRowHeight() const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool hasGroups() const;
    int rowHeight() const;
    // A press at pos that falls on a group title and not on a divider.
    bool onGroupTitle(const QPoint &pos) const;
    void paintCell(QPainter *painter, const QRect &rect, const QString &text, int logicalIndex, bool own) const;

    QColor m_titleColour;
};

} // namespace stock
