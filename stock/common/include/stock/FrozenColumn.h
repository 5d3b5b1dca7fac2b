#pragma once
#include <QObject>

class QTableView;

namespace stock {

// Keeps a grid's first column in view while the grid scrolls sideways: a view
// of that column alone lies over the grid's left edge, on the grid's model and
// selection, and shows while the grid is scrolled away from its left end. A
// click on it makes that row's cell current in the grid (which keeps the focus);
// a double click, a right click (the grid's menu) and a title click act as on
// the grid's own cells. Its cells wrap and elide as the grid's did when it was
// created. A current cell of another column is kept clear of it; an editable
// first cell brings the grid back to its left end. Created as a child of the
// grid, after the grid has its model. Nothing here throws.
class TFrozenColumn : public QObject {
    Q_OBJECT
public:
    explicit TFrozenColumn(QTableView *grid);

    // The view of the first column (shown only while the grid is scrolled).
    QTableView *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followColumns();
    void followGeometry();
    void keepCurrentInView();

    QTableView *m_grid;
    QTableView *m_view;
    bool m_following = true; // false once the grid is being destroyed
};

} // namespace stock
