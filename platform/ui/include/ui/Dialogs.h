#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };

// Button sets of the system's boxes and the answers they give.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel, CancelTryContinue };
enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore, TryAgain, Continue };

struct BoxRequest {
    QString caption;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int defaultButton = 0; // index of the default button in the set (0: the first)
};

// Every message box, file dialog and print dialog of the programs goes through
// one service. The real one shows Qt dialogs; tests install a recording double.
class DialogService {
public:
    virtual ~DialogService() = default;
    virtual Answer messageBox(QWidget *parent, const BoxRequest &box) = 0;
    // Empty result: the user gave up.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
};

// Access to the process's dialog service. Without an installed service the
// Qt implementation is used.
DialogService &dialogs();
void setDialogService(DialogService *service); // nullptr restores the Qt implementation
// The Qt implementation, whatever service is installed.
DialogService &platformDialogs();

// Shorthands.
Answer messageBox(QWidget *parent, const QString &caption, const QString &text,
                  Icon icon = Icon::None, Buttons buttons = Buttons::Ok);
void showError(QWidget *parent, const QString &text); // the application's error box

} // namespace ui
