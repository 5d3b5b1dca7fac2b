#include "ui/Application.h"
#include <QStandardPaths>
#include <gtest/gtest.h>

// main() of widget test programs: the application object the forms need.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    ui::Application app(argc, argv);
    app.setApplicationName("Tillora");
    return RUN_ALL_TESTS();
}
