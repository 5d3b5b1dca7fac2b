#include "ui/Application.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// main() of the window size tests: the offscreen platform with two screens,
// 1024 x 768 (primary: the platform takes the first by name) and 1920 x 1080
// beside it, on which windows are shown as on a display without a window manager.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [
            {"name": "1024x768", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "1920x1080", "x": 1024, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    ui::Application app(argc, argv);
    app.setApplicationName("Tillora");
    return RUN_ALL_TESTS();
}
