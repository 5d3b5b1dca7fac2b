/*
 * Keeps the process-wide state of the stock programs and shows their message boxes through the
 * dialog service. A request fills the fields of the global AppMessage, ShowBox turns them into a
 * Windows style and then into a box request, and the answer travels back as a Windows result
 * shifted down by one. The request fields return to their defaults after each box, so nothing
 * carries over to the next one. InitShareUnit has to run before a path is built from ExePath.
 */
#include "stock/ShareUnit.h"
#include "settings/ExecutableDir.h"
#include "ui/Dialogs.h"
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <optional>

namespace stock {

TAppMessage AppMessage;
QString ExePath;
QString LastError;
TStoreRoom StoreRoom;
TUserInfo UserInfo;

namespace {

const QString kAppCaption = QStringLiteral("VQ提示");

constexpr qint32 MB_ICONINFORMATION = 0x40;
constexpr qint32 MB_YESNO = 0x04;
constexpr qint32 MB_ICONQUESTION = 0x20;

// The button set of a Windows style; none for a style Windows refuses.
std::optional<ui::Buttons> buttonsOf(qint32 flags)
{
    // The button set sits in the lowest four bits: a style of 0x24 gives 4 here, YesNo, while its
    // 0x20 part gives iconOf the Question icon.
    switch (flags & 0x0F) {
    case 0: return ui::Buttons::Ok;
    case 1: return ui::Buttons::OkCancel;
    case 2: return ui::Buttons::AbortRetryIgnore;
    case 3: return ui::Buttons::YesNoCancel;
    case 4: return ui::Buttons::YesNo;
    case 5: return ui::Buttons::RetryCancel;
    case 6: return ui::Buttons::CancelTryContinue;
    default: return std::nullopt;
    }
}

ui::Icon iconOf(qint32 flags)
{
    switch (flags & 0xF0) {
    case 0x10: return ui::Icon::Error;
    case 0x20: return ui::Icon::Question;
    case 0x30: return ui::Icon::Warning;
    case 0x40: return ui::Icon::Information;
    default: return ui::Icon::None;
    }
}

int windowsResultOf(ui::Answer answer)
{
    switch (answer) {
    case ui::Answer::Ok: return TAppMessage::IDOK;
    case ui::Answer::Cancel: return TAppMessage::IDCANCEL;
    case ui::Answer::Abort: return TAppMessage::IDABORT;
    case ui::Answer::Retry: return TAppMessage::IDRETRY;
    case ui::Answer::Ignore: return TAppMessage::IDIGNORE;
    case ui::Answer::Yes: return TAppMessage::IDYES;
    case ui::Answer::No: return TAppMessage::IDNO;
    case ui::Answer::TryAgain: return TAppMessage::IDTRYAGAIN;
    case ui::Answer::Continue: return TAppMessage::IDCONTINUE;
    }
    return 0;
}

// A Windows style as one box request of the dialog service; none when Windows
// would refuse to show the box.
std::optional<ui::BoxRequest> boxFor(const QString &caption, const QString &text, qint32 flags)
{
    const std::optional<ui::Buttons> buttons = buttonsOf(flags);
    if (!buttons)
        return std::nullopt;
    ui::BoxRequest box{caption, text, iconOf(flags), *buttons};
    // The third hex digit picks the default button, counted from 0: 0x124 gives 1, which in a
    // Windows style means the second button.
    box.defaultButton = (flags >> 8) & 0x0F;
    return box;
}

} // namespace

TAppMessage::TAppMessage()
{
    ResetMessage();
}

void TAppMessage::ResetMessage()
{
    Text.clear();
    Caption = kAppCaption;
    Kind = 0;
    Flags = 0;
    LastResult = 1;
}

// Yes (6) comes back as 5 and No (7) as 6, the numbers callers compare with; 0, which ShowBox
// keeps when no box could be shown, becomes 11.
int TAppMessage::mapResult(int windowsResult)
{
    if (windowsResult >= IDOK && windowsResult <= IDCONTINUE)
        return windowsResult - 1;
    return 11;
}

int TAppMessage::ShowBox()
{
    qint32 style = Flags;
    if (Kind == 0)
        style = MB_ICONINFORMATION;
    else if (Kind == 1)
        style = MB_YESNO | MB_ICONQUESTION;
    int raw = 0;
    if (const std::optional<ui::BoxRequest> box = boxFor(Caption, Text, style))
        raw = windowsResultOf(ui::dialogs().messageBox(QApplication::activeWindow(), *box));
    // The reset puts LastResult back to 1, so it has to come before the raw value is stored for a
    // result of 11.
    ResetMessage();
    const int result = mapResult(raw);
    if (result == 11)
        LastResult = raw;
    return result;
}

int TAppMessage::ShowInfo(const QString &text)
{
    Kind = 0;
    Text = text;
    return ShowBox();
}

int TAppMessage::Ask(const QString &text)
{
    Kind = 1;
    Text = text;
    return ShowBox();
}

int TAppMessage::ShowCustom(const QString &text, const QString &caption, qint32 flags)
{
    Kind = 2;
    Text = text;
    Caption = caption;
    Flags = flags;
    return ShowBox();
}

void InitShareUnit(const QString &exeDir)
{
    QString dir = exeDir.isEmpty() ? settings::executableDir() : exeDir;
    // dataLinkPath joins a file name directly to ExePath, so the trailing slash must be there.
    if (!dir.endsWith(u'/'))
        dir += u'/';
    ExePath = dir;
    AppMessage.ResetMessage();
}

void EnterToNextControl(QWidget *window, QChar &key)
{
    if (key != QChar(13))
        return;
    if (window) {
        // The window moves the focus on as it does for Tab.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &tab);
    }
    // Cleared even without a window, so Enter is used up here; other keys pass through unchanged.
    key = QChar(0);
}

} // namespace stock
