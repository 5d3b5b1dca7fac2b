#pragma once

class QTableView;

namespace ui {

// Widens each shown column of view whose width cannot hold its title or a
// value of its first rows (a few hundred) to what they need; no column is
// made narrower. Called when a grid's data set has opened anew.
void widenColumnsToContents(QTableView *view);

} // namespace ui
