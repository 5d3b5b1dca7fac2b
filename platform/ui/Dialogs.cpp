/*
 * Shows message boxes and file choosers through a service that can be replaced. The free functions
 * ask dialogs() for the current service: the one installed, or else a Qt one built on first use.
 * The Qt service turns a request into a QMessageBox, waits for the user and maps the clicked
 * button back to an answer.
 */
#include "ui/Dialogs.h"
#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace ui {
namespace {

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    // With no default label, the compiler can warn when an icon is added to the enumeration but
    // not handled here.
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A window manager draws the caption in a title bar font of its own, larger
// and bolder than the box's, beside the window icon and its three buttons; a
// box only as wide as its text cut "Kestrun科技" to "Kes… n科技". The box is
// made wide enough for the whole caption in such a font.
void makeRoomForCaption(QMessageBox &box)
{
    constexpr int kTitleBarPixels = 16;
    constexpr int kDecorationWidth = 150; // window icon, minimise/maximise/close, borders
    // The width can be forced only through the box's grid layout; with another layout or no
    // caption the box stays as it is.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid || box.windowTitle().isEmpty())
        return;
    QFont titleFont = box.font();
    titleFont.setPixelSize(kTitleBarPixels);
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kDecorationWidth;
    // A spacer without height, in a new last row across all columns, widens the box and adds
    // nothing visible. A caption 120 pixels wide asks for 120 + 150 = 270. The layout owns the
    // spacer.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

class QtDialogService final : public DialogService {
public:
    Answer messageBox(QWidget *parent, const BoxRequest &box) override
    {
        QMessageBox mb(qtIcon(box.icon), box.caption, box.text, QMessageBox::NoButton, parent);
        // Holds the buttons in the order of the request, which may differ from the order on
        // screen, as Qt arranges them by role and platform. The default button is an index into
        // this list.
        QList<QAbstractButton *> order;
        auto add = [&](QMessageBox::StandardButton button) { order << mb.addButton(button); };
        QAbstractButton *tryAgain = nullptr;
        QAbstractButton *goOn = nullptr;
        switch (box.buttons) {
        case Buttons::Ok: add(QMessageBox::Ok); break;
        case Buttons::OkCancel: add(QMessageBox::Ok); add(QMessageBox::Cancel); break;
        case Buttons::YesNo: add(QMessageBox::Yes); add(QMessageBox::No); break;
        case Buttons::YesNoCancel: add(QMessageBox::Yes); add(QMessageBox::No); add(QMessageBox::Cancel); break;
        case Buttons::AbortRetryIgnore: add(QMessageBox::Abort); add(QMessageBox::Retry); add(QMessageBox::Ignore); break;
        case Buttons::RetryCancel: add(QMessageBox::Retry); add(QMessageBox::Cancel); break;
        // QMessageBox has no standard buttons for these two answers, so they are added by text and
        // later recognised by their pointers.
        case Buttons::CancelTryContinue:
            add(QMessageBox::Cancel);
            tryAgain = mb.addButton(QStringLiteral("重试"), QMessageBox::AcceptRole);
            goOn = mb.addButton(QStringLiteral("继续"), QMessageBox::AcceptRole);
            order << tryAgain << goOn;
            break;
        }
        // The index starts at 0: with YesNoCancel, 1 makes No the default. An index outside the
        // list leaves the choice to Qt.
        if (box.defaultButton >= 0 && box.defaultButton < order.size())
            mb.setDefaultButton(qobject_cast<QPushButton *>(order.at(box.defaultButton)));
        makeRoomForCaption(mb);
        mb.exec();
        QAbstractButton *clicked = mb.clickedButton();
        // Both pointers stay null for the other button sets, so without the null check a box
        // closed with no button clicked would match here and answer TryAgain.
        if (clicked && clicked == tryAgain)
            return Answer::TryAgain;
        if (clicked && clicked == goOn)
            return Answer::Continue;
        switch (mb.standardButton(clicked)) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Abort: return Answer::Abort;
        case QMessageBox::Retry: return Answer::Retry;
        case QMessageBox::Ignore: return Answer::Ignore;
        // Also covers a box that ended without a clicked button, which has no standard button to
        // match.
        default: return Answer::Cancel;
        }
    }
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
};

QtDialogService &qtService()
{
    // Built on the first call and kept until the program exits, so the reference stays valid
    // throughout.
    static QtDialogService service;
    return service;
}

// Null selects the Qt service. The pointer does not own its target: whoever installs a service
// must keep it alive until another one, or null, is set.
DialogService *installed = nullptr;

} // namespace

DialogService &dialogs()
{
    return installed ? *installed : qtService();
}

DialogService &platformDialogs()
{
    // Passes over an installed service, so a replacement can forward to the real dialogs without
    // calling itself.
    return qtService();
}

void setDialogService(DialogService *service)
{
    installed = service;
}

Answer messageBox(QWidget *parent, const QString &caption, const QString &text, Icon icon,
                  Buttons buttons)
{
    return dialogs().messageBox(parent, BoxRequest{caption, text, icon, buttons});
}

void showError(QWidget *parent, const QString &text)
{
    // Goes through the current service too, so a replacement also receives errors, with the
    // application's name as caption.
    messageBox(parent, QApplication::applicationName(), text, Icon::Error, Buttons::Ok);
}

} // namespace ui
