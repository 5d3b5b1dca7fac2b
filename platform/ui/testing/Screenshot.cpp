/*
 * Saves test pictures as PNG files in the folder an environment variable names, and does nothing
 * when it is unset or empty.
 */
#include "ui/testing/Screenshot.h"
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace ui::testing {

void saveScreenshot(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("TILLORA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void saveScreenshot(const QWidget *widget, const QString &name)
{
    // Checked here as well, so that no widget is rendered for nothing.
    if (!qEnvironmentVariableIsEmpty("TILLORA_SCREENSHOTS"))
        saveScreenshot(const_cast<QWidget *>(widget)->grab().toImage(), name);
}

} // namespace ui::testing
