/*
 * Sets up a Qt application with Chinese texts and its own style and font, and stops exceptions
 * that escape event delivery from passing on into Qt's event loop.
 */
#include "ui/Application.h"
#include "ui/ChineseTexts.h"
#include "ui/GuardedHandler.h"
#include "ui/ProgramFont.h"
#include "ui/ProgramStyle.h"
#include <exception>

namespace ui {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    if (!installQtChineseTexts(m_qtTexts))
        qWarning("Qt's Chinese texts (package qt6-translations-l10n) are missing; Qt's own texts stay English.");
    setStyle(new ProgramStyle); // the application owns it
    substituteProgramFont();
    setFont(programFont());
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The last net: handlers that can throw run guarded (ui/GuardedHandler.h).
        showCurrentException();
        return false;
    }
}

// Rethrows the exception being handled to learn its type, so it must be called while a catch block
// is active; a bare throw with no current exception ends the program.
QString currentExceptionText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

} // namespace ui
