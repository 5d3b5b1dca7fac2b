/*
 * Runs the log-on dialog: the operator picks a name, enters a password by keyboard or on-screen
 * keys, and the data module checks the pair. The name list holds "code | name" texts, and the code
 * is cut back out of the text for both log-on and password change. The on-screen keys never take
 * the focus, so they act on whichever box has it. The dialog is accepted only after a successful
 * LogOn; a failed one leaves it open for another try.
 */
#include "TfrmLogon.h"
#include "Captions.h"
#include "TDMod.h"
#include "TfrmInput.h"
#include "ui/ClickableImage.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include "ui/StandardPicture.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace tillora {

namespace {

const char *const kWrongPassword = "用户不存在或密码不正确！请核对。";

ui::ClickableImage *pictureButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &text)
{
    auto *image = new ui::ClickableImage(parent);
    image->setPixmap(ui::standardPicture(parent, icon, 48));
    image->setToolTip(text);
    image->setAccessibleName(text);
    return image;
}

} // namespace

TfrmLogon::TfrmLogon(TDMod &dm, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_dm(dm)
{
    setWindowTitle("系统登陆");
    setFixedSize(790, 600);

    auto *heading = new QLabel("请输入登录密码：", this);
    QFont headingFont = heading->font();
    headingFont.setPointSize(16);
    heading->setFont(headingFont);

    CBoxUserName = new QComboBox(this);
    CBoxUserName->setEditable(true);
    CBoxUserName->setInsertPolicy(QComboBox::NoInsert);
    CBoxUserName->setMaxVisibleItems(10);
    EditPassword = new QLineEdit(this);
    EditPassword->setEchoMode(QLineEdit::Password);
    // Return has to be caught before the box and the dialog handle it, which eventFilter does.
    EditPassword->installEventFilter(this);

    PanelKey = new QWidget(this);
    auto *keys = new QGridLayout(PanelKey);
    for (int i = 0; i < 10; ++i) {
        // Maps positions 0 to 8 to the digits 1 to 9 and position 9 to 0, as on a telephone pad.
        const int digit = (i + 1) % 10;
        auto *b = new QPushButton(QString::number(digit), PanelKey);
        b->setProperty("tag", digit);
        // KeyClick asks for the focused widget, so a key that took the focus would find itself
        // instead of the box.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(64, 48);
        keys->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, digit] { KeyClick(digit); });
        KeyButtons << b;
    }
    KeyClear = new QPushButton("清除", PanelKey);
    KeyClear->setFocusPolicy(Qt::NoFocus);
    keys->addWidget(KeyClear, 3, 1, 1, 2);
    connect(KeyClear, &QPushButton::clicked, this, &TfrmLogon::KeyClearClick);

    ImageOK = pictureButton(this, QStyle::SP_DialogOkButton, "登录");
    ImageCancel = pictureButton(this, QStyle::SP_DialogCancelButton, "退出");
    Image22 = pictureButton(this, QStyle::SP_BrowserReload, "修改密码");
    Image22->setToolTip("单击此处修改密码");
    ui::connectGuarded(ImageOK, &ui::ClickableImage::clicked, this, &TfrmLogon::ImageOKClick);
    connect(ImageCancel, &ui::ClickableImage::clicked, this, &TfrmLogon::ImageCancelClick);
    ui::connectGuarded(Image22, &ui::ClickableImage::clicked, this, &TfrmLogon::Image22Click);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel("操作员姓名：", this), 0, 0);
    form->addWidget(CBoxUserName, 0, 1);
    form->addWidget(new QLabel("请输入密码：", this), 1, 0);
    form->addWidget(EditPassword, 1, 1);
    auto *pictures = new QHBoxLayout;
    pictures->addWidget(ImageOK);
    pictures->addWidget(ImageCancel);
    pictures->addWidget(Image22);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(120, 60, 120, 60);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(PanelKey);
    layout->addLayout(pictures);

    // The password box comes first in the tab order: it has the focus on opening.
    setTabOrder(EditPassword, CBoxUserName);
    EditPassword->setFocus();
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FormCreate();
    // Connected after FormCreate so that filling the list does not trigger it. From then on a
    // change of the name text hands the focus to the password box.
    connect(CBoxUserName, &QComboBox::editTextChanged, this, [this] { EditPassword->setFocus(); });
}

void TfrmLogon::FormCreate()
{
    QStringList items;
    // The code has to come first and be six characters long, because OperatorCode takes the first
    // six characters of this text. For example, "000001 | Name" gives back "000001".
    for (const OperatorEntry &op : m_dm.EnabledOperators())
        items << op.code + " | " + op.name;
    items.sort(); // the list keeps itself sorted by item text
    CBoxUserName->addItems(items);
    if (!items.isEmpty())
        CBoxUserName->setCurrentIndex(0);
}

bool TfrmLogon::eventFilter(QObject *watched, QEvent *event)
{
    return ui::runGuardedFilter([&] {
        if (watched == EditPassword && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ImageOKClick();
                // Returning true ends the key's handling here, so neither the box nor the dialog
                // acts on it a second time.
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    });
}

// The focus may be reported as the combo box itself or as the line edit inside it. A line edit
// whose parent is a combo box is therefore treated as that combo, and the digit goes to the end of
// the text either way. With any other widget focused the key does nothing.
void TfrmLogon::KeyClick(int digit)
{
    QWidget *focused = focusWidget();
    if (auto *edit = qobject_cast<QLineEdit *>(focused)) {
        if (auto *combo = qobject_cast<QComboBox *>(edit->parentWidget()))
            combo->setEditText(combo->currentText() + QString::number(digit));
        else
            edit->setText(edit->text() + QString::number(digit));
    } else if (auto *combo = qobject_cast<QComboBox *>(focused)) {
        combo->setEditText(combo->currentText() + QString::number(digit));
    }
}

// Removes one character per press, so "12" becomes "1". chopped needs a length no greater than the
// text's, so qMin makes it 0 for an empty text. In the password box, backspace deletes the
// selection if there is one, otherwise the character before the cursor.
void TfrmLogon::KeyClearClick()
{
    QWidget *focused = focusWidget();
    if (auto *edit = qobject_cast<QLineEdit *>(focused)) {
        if (auto *combo = qobject_cast<QComboBox *>(edit->parentWidget()))
            combo->setEditText(combo->currentText().chopped(qMin(1, int(combo->currentText().size()))));
        else
            edit->backspace();
    } else if (auto *combo = qobject_cast<QComboBox *>(focused)) {
        combo->setEditText(combo->currentText().chopped(qMin(1, int(combo->currentText().size()))));
    }
}

QString TfrmLogon::OperatorCode() const
{
    return CBoxUserName->currentText().left(6);
}

// An empty name is ignored without a message. After a refusal only the password is cleared, so the
// chosen name stays for the next try.
void TfrmLogon::ImageOKClick()
{
    if (CBoxUserName->currentText().isEmpty())
        return;
    if (!m_dm.LogOn(OperatorCode(), EditPassword->text())) {
        ui::messageBox(this, kCaptionKestrun, kWrongPassword, ui::Icon::Error);
        EditPassword->clear();
        return;
    }
    accept();
}

void TfrmLogon::ImageCancelClick()
{
    reject();
}

// The current password is the one in this dialog's own password box; the second dialog asks only
// for the new one, twice. ChangeOperatorPassword gets both and its result picks the message.
void TfrmLogon::Image22Click()
{
    const QString comboText = CBoxUserName->currentText();
    if (comboText.isEmpty())
        return;
    TfrmInput input(this);
    input.setWindowTitle("当前用户：" + comboText);
    input.Label->setText("修改密码:");
    input.SetupTwoNewPasswords();
    if (input.exec() != QDialog::Accepted)
        return;
    // Compared before the data module is called, so a mismatch changes nothing and keeps the
    // current password in its box for another try.
    if (input.Edit1->text() != input.Edit3->text()) {
        ui::messageBox(this, kCaptionInputError, "两次新密码不一致！！！", ui::Icon::None);
        return;
    }
    if (m_dm.ChangeOperatorPassword(OperatorCode(), EditPassword->text(), input.Edit1->text()))
        ui::messageBox(this, kCaptionKestrun, "密码修改成功！！！", ui::Icon::Error);
    else
        ui::messageBox(this, kCaptionKestrun, kWrongPassword, ui::Icon::Error);
    // Cleared whether the change worked or not, so the operator types the password again before
    // logging on.
    EditPassword->clear();
}

// Returns true only when the dialog was accepted, which happens after LogOn succeeded; cancelling
// or closing gives false.
bool RunLogonDialog(TDMod &dm)
{
    TfrmLogon logon(dm);
    return logon.exec() != TfrmLogon::Rejected;
}

} // namespace tillora
