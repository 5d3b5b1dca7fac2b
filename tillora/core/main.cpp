/*
 * Runs the front desk from start-up to exit: the main window is created only once the data module
 * reports Ok, and an exception caught here ends in an error box and exit code 1.
 */
#include "TDMod.h"
#include "TfrmMain.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

int main(int argc, char *argv[])
{
    ui::Application app(argc, argv);
    app.setApplicationName("Tillora");
    try {
        TDMod dataModule;
        DMod = &dataModule;
        if (dataModule.DataModuleCreate() != TDMod::StartResult::Ok)
            return -1;

        TfrmMain mainWindow;
        frmMain = &mainWindow;
        mainWindow.show();
        const int code = app.exec();
        frmMain = nullptr;
        return code;
    } catch (...) {
        ui::showError(nullptr, ui::currentExceptionText());
        return 1;
    }
}
