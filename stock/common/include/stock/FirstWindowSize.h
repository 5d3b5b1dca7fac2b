#pragma once

class QWidget;

namespace stock {

// Gives a stand-alone stock window, about to be shown for the first time, the
// free area of its screen: the stock windows show maximised, and on a display
// that does not maximise them (no window manager) they still open that large.
// Qt's own first size is at most two thirds of the screen and the layouts'
// sizes leave out the grids' columns, both narrower than the windows' tool
// bars and grids. Call from showEvent before the base class's (which places
// the window); a window that was sized before it was shown, or that sits
// inside another, keeps its size. Nothing here throws.
void applyFirstWindowSize(QWidget &window);

} // namespace stock
