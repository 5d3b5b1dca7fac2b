#pragma once
#include <QPixmap>
#include <QStyle>

class QWidget;

namespace ui {

// The standard picture `which` of widget's style at size × size, as
// style()->standardIcon(which).pixmap(size, size) gives it. Where that is one
// of the toolkit's own PNG pictures (the OK, cancel and reload pictures of
// the toolkit's styles, with no icon theme or only the base theme "hicolor",
// which holds application icons), it is read as PNG directly: no icon theme
// is searched and no image plug-in loaded for it.
QPixmap standardPicture(const QWidget *widget, QStyle::StandardPixmap which, int size);

} // namespace ui
