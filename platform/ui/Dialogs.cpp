#include "ui/Dialogs.h"
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace ui {
namespace {

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

class QtDialogService final : public DialogService {
public:
    Answer messageBox(QWidget *parent, const BoxRequest &box) override
    {
        QMessageBox mb(qtIcon(box.icon), box.caption, box.text, QMessageBox::NoButton, parent);
        switch (box.buttons) {
        case Buttons::Ok:
            mb.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            mb.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case Buttons::YesNoCancel:
            mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        switch (mb.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Ok: return Answer::Ok;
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
    static QtDialogService service;
    return service;
}

DialogService *installed = nullptr;

} // namespace

DialogService &dialogs()
{
    return installed ? *installed : qtService();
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
    messageBox(parent, QApplication::applicationName(), text, Icon::Error, Buttons::Ok);
}

} // namespace ui
