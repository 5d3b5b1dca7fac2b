#include "stock/FirstWindowSize.h"
#include <QScreen>
#include <QWidget>

namespace stock {

void applyFirstWindowSize(QWidget &window)
{
    // Qt clears WA_Resized again after its own first size, before the show event.
    if (!window.isWindow() || window.testAttribute(Qt::WA_Resized))
        return;
    if (const QScreen *screen = window.screen())
        window.resize(screen->availableGeometry().size());
}

} // namespace stock
