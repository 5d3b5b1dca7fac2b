#pragma once
#include <QAbstractItemView>
#include <QString>

namespace ui::testing {

// The text a grid cell shows: its display text, cut short with "…" where the
// cell's width less the style's text margins cannot hold it (as the style
// paints it).
QString shownCellText(const QAbstractItemView *view, const QModelIndex &index);

// The shown text of the cell in row and the column whose title is title
// ("" when there is no such column).
QString shownCellText(const QAbstractItemView *view, int row, const QString &title);

} // namespace ui::testing
