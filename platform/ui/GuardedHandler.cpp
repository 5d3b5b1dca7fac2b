/*
 * Turns the exception being handled into text and passes it to the error box.
 */
#include "ui/GuardedHandler.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include <QApplication>

namespace ui {

void showCurrentException(QWidget *parent)
{
    showError(parent ? parent : QApplication::activeWindow(), currentExceptionText());
}

} // namespace ui
