#pragma once
#include <QApplication>

namespace ui {

// The programs' application object: an exception escaping an event handler is
// shown in the application's error box and the event loop goes on, the form
// staying open.
class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Text of the exception in flight (call inside a catch block).
QString currentExceptionText();

} // namespace ui
