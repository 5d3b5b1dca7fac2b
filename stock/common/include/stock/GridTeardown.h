#pragma once
#include <functional>

class QObject;
class QTableView;

namespace stock {

// Calls stop, once, when the first part of grid (a scroll bar, a title bar,
// the viewport) is destroyed: a grid being destroyed loses its parts one by
// one, each sending events, before its own model (which may still signal), and
// may no longer be asked for anything from then on. stop runs in receiver's
// context and not after receiver is gone. Nothing here throws.
void onGridTeardown(QTableView *grid, QObject *receiver, const std::function<void()> &stop);

} // namespace stock
