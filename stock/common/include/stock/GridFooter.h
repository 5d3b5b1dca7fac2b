#pragma once
#include <QColor>
#include <QTableWidget>

class QHeaderView;
class QScrollBar;
class QTableView;

namespace stock {

// The footer row of a grid (sums, "合    计:"): one cell under each column of
// the grid's model, kept under its column as the grid's columns change, are
// resized or hidden, and as the grid scrolls sideways. Its cells end where the
// grid's do: the width of the grid's vertical scroll bar, while it shows, stays
// free at the right. Each text shows on one line. The owner puts the texts in.
// Nothing here throws.
class TGridFooter : public QTableWidget {
    Q_OBJECT
public:
    // grid must have its model; the footer goes in the layout under it. An
    // invalid colour leaves the style's own.
    TGridFooter(QTableView *grid, const QColor &colour, QWidget *parent = nullptr);

    void setText(int column, const QString &text, Qt::Alignment alignment);
    QString text(int column) const; // "" for a column without footer text

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void updateGeometries() override;

private:
    // Column count, widths, hidden columns and the row titles' width as the grid's.
    void followGrid();

    QTableView *m_grid;
    QHeaderView *m_rowTitles;     // the grid's row titles, watched for size and visibility
    QScrollBar *m_gridVerticalBar; // the grid's vertical scroll bar, watched for size and visibility
    bool m_following = true;       // false once the grid is being destroyed
};

} // namespace stock
