#pragma once
#include <QString>

class QImage;
class QWidget;

namespace ui::testing {

// Saves a picture of widget (or image) as <name>.png in the folder named by
// the environment variable TILLORA_SCREENSHOTS, for a person to look at; does
// nothing when it is not set.
void saveScreenshot(const QWidget *widget, const QString &name);
void saveScreenshot(const QImage &image, const QString &name);

} // namespace ui::testing
