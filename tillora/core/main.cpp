#include "TDMod.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include <QLabel>

int main(int argc, char *argv[])
{
    ui::Application app(argc, argv);
    app.setApplicationName("Tillora");
    try {
        TDMod dataModule;
        DMod = &dataModule;
        if (dataModule.DataModuleCreate() != TDMod::StartResult::Ok)
            return -1;

        // Stands in for the main window until it exists.
        QLabel window(QString("操作员：%1 %2").arg(DMod->UserID, DMod->UserName));
        window.setWindowTitle("Tillora");
        window.setAlignment(Qt::AlignCenter);
        window.resize(640, 400);
        window.show();
        return app.exec();
    } catch (...) {
        ui::showError(nullptr, ui::currentExceptionText());
        return 1;
    }
}
