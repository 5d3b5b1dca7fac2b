/*
 * Builds one dialog that asks for a number, a masked password, a new password typed twice, or a
 * choice from two paired lists. The constructor creates the widgets for every mode and leaves the
 * number mode showing; a Setup method called before exec then hides and shows what its mode needs.
 * No mode is stored: maskedTarget works it out from which boxes are hidden, and the number pad
 * uses that to decide where digits go. Callers read the result from the boxes after exec returns
 * Accepted.
 */
#include "TfrmInput.h"
#include "ui/SelectAllOnFocus.h"
#include "ui/UpDown.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tillora {

TfrmInput::TfrmInput(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle("输入筐");
    setModal(true);

    Label = new QLabel("请输入退品数量：", this);
    Edit = new QComboBox(this);
    Edit->setEditable(true);
    Edit->setInsertPolicy(QComboBox::NoInsert);
    Edit->setEditText("1");
    UpDown = new ui::UpDown(this);
    UpDown->setAssociate(Edit);
    UpDown->setMin(0);
    UpDown->setPosition(1);
    Label2 = new QLabel(this);
    Label2->hide();
    Edit2 = new QComboBox(this);
    Edit2->hide();
    Edit1 = new QLineEdit(this);
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->hide();
    Edit3 = new QLineEdit(this);
    Edit3->setEchoMode(QLineEdit::Password);
    Edit3->hide();

    PanelNum = new QWidget(this);
    auto *grid = new QGridLayout(PanelNum);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString captions[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 0; i < 10; ++i) {
        auto *b = new QPushButton(captions[i], PanelNum);
        // The pad must not take the focus, because maskedTarget looks at which password box has
        // it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(48, 40);
        grid->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, b] { DigitClick(b->text()); });
        DigitButtons << b;
    }
    BtnClear = new QPushButton("清除", this);
    BtnClear->setFocusPolicy(Qt::NoFocus);
    // The tenth digit lands in row 3, column 0 (9 / 3, 9 % 3), so this button fills the two cells
    // left. Adding it to the grid also makes it a child of PanelNum, so it hides with the pad.
    grid->addWidget(BtnClear, 3, 1, 1, 2);
    BitBtn1 = new QPushButton("确定", this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("取消", this);

    auto *entry = new QHBoxLayout;
    entry->addWidget(Edit, 1);
    entry->addWidget(UpDown);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label);
    layout->addLayout(entry);
    layout->addWidget(Label2);
    layout->addWidget(Edit2);
    layout->addWidget(Edit1);
    layout->addWidget(Edit3);
    layout->addWidget(PanelNum);
    layout->addLayout(buttons);
    // Hidden widgets take no room in the layout, so the window shrinks or grows to fit the mode
    // chosen.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnClear, &QPushButton::clicked, this, &TfrmInput::BtnClearClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Only a choice by the user emits activated. In modes that leave Edit2 empty the count check
    // fails and nothing happens.
    connect(Edit, &QComboBox::activated, this, [this](int index) {
        if (index < Edit2->count())
            Edit2->setCurrentIndex(index);
    });

    // The text starts selected, and is selected again whenever the box gets
    // the focus, so that the first digit replaces it.
    ui::selectAllOnFocus(Edit);
    Edit->lineEdit()->selectAll();
    Edit->setFocus();
}

// A negative maximum leaves the UpDown's present upper limit alone.
void TfrmInput::SetupNumber(int minimum, int maximum, int position, bool clearEdit)
{
    UpDown->setMin(minimum);
    if (maximum >= 0)
        UpDown->setMax(maximum);
    UpDown->setPosition(position);
    if (clearEdit)
        Edit->setEditText("");
    else
        Edit->setEditText(QString::number(UpDown->position()));
    // Setting the text drops the selection; without selecting again, pressing 2 over a preset 1
    // would give 12 instead of 2.
    Edit->lineEdit()->selectAll();
}

// Edit3 must stay hidden here, since that is how maskedTarget tells one password box from two.
void TfrmInput::SetupMasked()
{
    Edit->hide();
    UpDown->hide();
    Edit1->clear();
    Edit1->show();
    Edit1->setFocus();
}

void TfrmInput::SetupTwoNewPasswords()
{
    Edit->hide();
    UpDown->hide();
    for (QLineEdit *box : {Edit1, Edit3}) {
        box->clear();
        // The limit also holds for digits inserted from the pad.
        box->setMaxLength(8);
        box->show();
    }
    Edit1->setFocus();
}

// The lists are matched by position. With three items and two items2, choosing the third leaves
// Edit2 as it was.
void TfrmInput::SetupTwoLists(const QStringList &items, const QStringList &items2)
{
    PanelNum->hide();
    UpDown->hide();
    Edit->clear();
    Edit->addItems(items);
    Edit2->clear();
    Edit2->addItems(items2);
    Edit2->show();
}

// isHidden reports an explicit hide, so the answer is right even before the dialog is on screen.
// With two boxes, Edit1 is the fallback when neither has the focus.
QLineEdit *TfrmInput::maskedTarget() const
{
    if (!Edit1->isHidden() && Edit3->isHidden())
        return Edit1;
    if (!Edit3->isHidden())
        return Edit3->hasFocus() ? Edit3 : Edit1;
    return nullptr;
}

void TfrmInput::DigitClick(const QString &digit)
{
    // In the masked modes the pad types into the masked box (the entry box is hidden).
    if (QLineEdit *masked = maskedTarget()) {
        masked->insert(digit);
        return;
    }
    QLineEdit *line = Edit->lineEdit();
    // Any selection clears the whole text first: with "1" selected, pressing 2 and then 5 gives
    // "2" and then "25".
    if (line->hasSelectedText())
        Edit->setEditText("");
    Edit->setEditText(Edit->currentText() + digit);
}

void TfrmInput::BtnClearClick()
{
    if (QLineEdit *masked = maskedTarget()) {
        masked->clear();
        masked->setFocus();
        return;
    }
    Edit->setEditText("");
    Edit->setFocus();
}

} // namespace tillora
