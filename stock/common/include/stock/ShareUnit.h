#pragma once
#include <QList>
#include <QString>

class QChar;
class QWidget;

// Globals and records every stock program shares, and its message box wrapper.
namespace stock {

// The stock programs' message box wrapper: every box of a stock program goes
// through AppMessage, caption "VQ提示" unless one box is given another.
class TAppMessage {
public:
    // Windows message box results.
    enum WindowsResult { IDOK = 1, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, IDCLOSE, IDHELP, IDTRYAGAIN, IDCONTINUE };

    QString Text;        // text of the next box; emptied after every box
    QString Caption;     // caption of the next box; "VQ提示" after every reset
    quint8 Kind = 0;     // 0 information, 1 yes/no question, 2 caller-given Flags
    qint32 Flags = 0;    // Windows message box style flags, used when Kind is 2
    qint32 LastResult = 1; // raw result of the last box when it lay outside 1..11

    TAppMessage();

    void ResetMessage();
    // Shows one modal box, resets, and returns the mapped result (see mapResult).
    int ShowBox();
    int ShowInfo(const QString &text);  // information box
    int Ask(const QString &text);       // yes/no question: 5 yes, 6 no
    int ShowCustom(const QString &text, const QString &caption, qint32 flags);

    // The Windows result minus one for IDOK..IDCONTINUE; 11 for any other value.
    static int mapResult(int windowsResult);
};

extern TAppMessage AppMessage;

// The warehouse named on the command line (empty for "-1" and for exported loaders).
struct TStoreRoom {
    QString KuFangBM;
    QString KuFangMC;
    QString KuFangZG;
    QString KuFangZGMC;
    qint32 KuFangLB = 0; // 0 main warehouse, 1 sales warehouse
    qint32 ChuKuFS = 0;  // other than 0: batch-managed
    qint32 JiJiaFS = 0;  // 0: keeps no costs
};

// The user named on the command line.
struct TUserInfo {
    QString YongHuBM;
    QString YongHuXM;
};

// One column of the source-document picker.
struct TGridColumn {
    QString FieldName;
    QString Title;
    qint32 Alignment = 0; // 0 left, 1 right, 2 centre
    qint32 Width = 0;     // pixels
};
using TGridColumns = QList<TGridColumn>;

// Directory of the running executable, with a trailing '/'.
extern QString ExePath;
// The error text most recently handed over by a routine.
extern QString LastError;
extern TStoreRoom StoreRoom;
extern TUserInfo UserInfo;

// Sets ExePath (the executable's directory when exeDir is empty) and resets
// AppMessage; the first step of every stock program.
void InitShareUnit(const QString &exeDir = {});

// Carriage return (13) moves the focus to the next control of the window in tab
// order and is swallowed (key := 0); any other key is left alone.
void EnterToNextControl(QWidget *window, QChar &key);

} // namespace stock
