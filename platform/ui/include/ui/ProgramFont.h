#pragma once
#include <QFont>

namespace ui {

// The font of every window: 9 points (12 pixels on a 96-dpi screen), with
// half-width digits and Latin letters of 6 pixels and Chinese characters of
// 12, so that a grid column of a given pixel width holds what it was measured
// for (a 15-digit bill number in 90 pixels, "yyyy-MM-dd hh:mm:ss" in 114).
QFont programFont();

// Makes the font family names the windows ask for ("宋体", "新宋体") mean the
// program font's family.
void substituteProgramFont();

} // namespace ui
