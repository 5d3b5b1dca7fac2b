/*
 * Makes a label clickable, with a hand cursor and a signal on release of the left button.
 */
#include "ui/ClickableImage.h"
#include <QMouseEvent>

namespace ui {

ClickableImage::ClickableImage(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
}

void ClickableImage::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the image before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace ui
