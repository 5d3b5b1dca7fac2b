#include "ui/ProgramStyle.h"
#include <QAbstractItemView>

namespace ui {

ProgramStyle::ProgramStyle() = default;

int ProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // An item view's cell text is inset by this margin plus one on each side.
    if (metric == PM_FocusFrameHMargin && qobject_cast<const QAbstractItemView *>(widget))
        return 1;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

} // namespace ui
