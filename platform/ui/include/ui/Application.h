#pragma once
#include <QApplication>
#include <QTranslator>

namespace ui {

// The programs' application object: Qt's own texts (box buttons, file and
// print dialogs) in Chinese, the programs' font, and an exception escaping an
// event handler shown in the application's error box while the event loop goes
// on, the form staying open.
class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    QTranslator m_qtTexts;
};

// Text of the exception in flight (call inside a catch block).
QString currentExceptionText();

} // namespace ui
