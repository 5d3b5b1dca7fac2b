#pragma once

class QWidget;

namespace stock {

// Gives a stand-alone stock window, about to be shown for the first time, the
// size its layout asks for within the free area of its screen. Qt's own first
// size is at most two thirds of the screen, narrower than the bill windows'
// tool bars on a 1024 x 768 screen, whose last buttons then hide behind the
// tool bar's extension arrow. Call from showEvent before the base class's
// (which centres the window); a window that was sized before it was shown, or
// that sits inside another, keeps its size. Nothing here throws.
void applyFirstWindowSize(QWidget &window);

} // namespace stock
