/*
 * Builds the program in a fixed order: the Qt application, then the data module, whose creation
 * also runs the log-on dialog, and the main window only after that returned Ok. A failed
 * connection, unreadable settings or a cancelled log-on end with -1, an exception with an error
 * box and 1.
 */
#include "TDMod.h"
#include "TfrmLogon.h"
#include "TfrmMain.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include <cstdio>

namespace {

// A failed start shows no box; this one line tells whoever started the program why.
void reportStartFailure(const QString &reason)
{
    // simplified() turns line breaks inside the reason into single blanks, so the report stays one
    // line.
    const QString line = QStringLiteral("Tillora: cannot open the database: ") + reason.simplified();
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    ui::Application app(argc, argv);
    app.setApplicationName("Tillora");
    try {
        // Declared before the main window and therefore destroyed after it, because the window
        // holds a reference to it. DMod points at this local object and is valid only inside the
        // try block.
        tillora::TDMod dataModule;
        tillora::DMod = &dataModule;
        switch (dataModule.DataModuleCreate(tillora::RunLogonDialog)) {
        case tillora::TDMod::StartResult::Ok:
            break;
        case tillora::TDMod::StartResult::ConnectionFailed:
            reportStartFailure(dataModule.ConnectionError());
            return -1;
        case tillora::TDMod::StartResult::LogonCancelled:
        case tillora::TDMod::StartResult::SettingsUnreadable:
            return -1;
        }

        tillora::TfrmMain mainWindow(dataModule);
        mainWindow.show();
        return app.exec();
    } catch (...) {
        ui::showError(nullptr, ui::currentExceptionText());
        return 1;
    }
}
