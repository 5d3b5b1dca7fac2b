/*
 * Lets the operator write one text message and queue it for the holders of chosen card classes, at
 * once or at a set time. The constructor builds the window and FormCreate lists the classes, each
 * ticked. While typing, the text is held to a maximum length. On confirmation the text is checked
 * and its quotes are rewritten, the class codes are read back from the list captions, and the job
 * goes to the data module, which queues it.
 */
#include "TfrmMemSms.h"
#include "Captions.h"
#include "MemberSmsText.h"
#include "TDMod.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tillora {

TfrmMemSms::TfrmMemSms(TDMod &dm, QWidget *owner)
    : QDialog(owner)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmMemSms"));
    setWindowTitle(QStringLiteral("会员促销短信"));

    RzCheckList1 = new QListWidget(this);
    RzCheckList1->setObjectName(QStringLiteral("RzCheckList1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    RzRadioGroup1 = new QGroupBox(QStringLiteral("短信类型"), this);
    RzRadioGroup1->setObjectName(QStringLiteral("RzRadioGroup1"));
    RadioButtonNow = new QRadioButton(QStringLiteral("即时短信"), RzRadioGroup1);
    RadioButtonTimed = new QRadioButton(QStringLiteral("定时短信"), RzRadioGroup1);
    // Set before toggled is connected, so RzRadioGroup1Changing does not run for it. That is why
    // both pickers are disabled by hand further down.
    RadioButtonNow->setChecked(true);
    auto *types = new QHBoxLayout(RzRadioGroup1);
    types->addWidget(RadioButtonNow);
    types->addWidget(RadioButtonTimed);
    RzDateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    RzDateTimePicker1->setObjectName(QStringLiteral("RzDateTimePicker1"));
    RzDateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    RzDateTimePicker1->setCalendarPopup(true);
    RzDateTimePicker2 = new QTimeEdit(QTime::currentTime(), this);
    RzDateTimePicker2->setObjectName(QStringLiteral("RzDateTimePicker2"));
    RzDateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    RzDateTimePicker1->setEnabled(false);
    RzDateTimePicker2->setEnabled(false);
    RzButton1 = new QPushButton(QStringLiteral("确认发送"), this);
    RzButton1->setObjectName(QStringLiteral("RzButton1"));
    RzButton2 = new QPushButton(QStringLiteral("退出"), this);
    RzButton2->setObjectName(QStringLiteral("RzButton2"));
    // Push buttons in a dialog react to Enter by default. Turning that off keeps a stray Enter
    // from starting the send.
    for (QPushButton *b : {RzButton1, RzButton2})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡类型："), RzCheckList1);
    form->addRow(QStringLiteral("短信内容："), Memo1);
    form->addRow(RzRadioGroup1);
    auto *when = new QHBoxLayout;
    when->addWidget(RzDateTimePicker1);
    when->addWidget(RzDateTimePicker2);
    form->addRow(when);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzButton1);
    buttons->addWidget(RzButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(Memo1, &QPlainTextEdit::textChanged, this, &TfrmMemSms::Memo1Change);
    connect(RadioButtonTimed, &QRadioButton::toggled, this, &TfrmMemSms::RzRadioGroup1Changing);
    ui::connectGuarded(RzButton1, &QPushButton::clicked, this, &TfrmMemSms::RzButton1Click);
    ui::connectGuarded(RzButton2, &QPushButton::clicked, this, &TfrmMemSms::RzButton2Click);

    FormCreate();
}

// The caption starts with the code, as in "01(A)", and RzButton1Click takes its first two
// characters back as the code. Both places rely on two-character codes.
void TfrmMemSms::FormCreate()
{
    for (const CardClassEntry &c : m_dm.MemberCardClasses()) {
        auto *item = new QListWidgetItem(c.code + QStringLiteral("(") + c.name + QStringLiteral(")"), RzCheckList1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

// 0 means send now and 1 means send at the chosen time; the number is passed to QueueMemberSms as
// it is.
int TfrmMemSms::ItemIndex() const
{
    return RadioButtonTimed->isChecked() ? 1 : 0;
}

void TfrmMemSms::RzRadioGroup1Changing()
{
    const bool timed = RadioButtonTimed->isChecked();
    RzDateTimePicker1->setEnabled(timed);
    RzDateTimePicker2->setEnabled(timed);
}

// Setting the text emits textChanged again, but the nested call finds the length within the limit
// and returns. The cut is made at the end, so a paste in the middle pushes out the tail.
// setPlainText moves the cursor to the start, hence the jump to the end.
void TfrmMemSms::Memo1Change()
{
    const QString text = Memo1->toPlainText();
    if (text.size() <= kMaxLength)
        return;
    Memo1->setPlainText(text.left(kMaxLength));
    Memo1->moveCursor(QTextCursor::End);
}

void TfrmMemSms::RzButton1Click()
{
    if (!SmsColonsAllowed(Memo1->toPlainText())) {
        ui::messageBox(this, QString(), QStringLiteral("不能多次使用冒号!"));
        return;
    }
    // The closing quote the rule adds may take the text one past the typing limit: it stays.
    const QString text = SmsQuotesReplaced(Memo1->toPlainText());
    if (text != Memo1->toPlainText()) {
        // Without the blocker Memo1Change would run and cut off the added quote.
        const QSignalBlocker noLimit(Memo1);
        Memo1->setPlainText(text);
    }
    // Trimming is for this test alone; the queued text keeps its spaces.
    if (text.trimmed().isEmpty()) {
        ui::messageBox(this, QString(), QStringLiteral("短信内容不能为空!"));
        return;
    }
    QStringList codes;
    for (int i = 0; i < RzCheckList1->count(); ++i) {
        if (RzCheckList1->item(i)->checkState() == Qt::Checked)
            codes << RzCheckList1->item(i)->text().left(2);
    }
    if (codes.isEmpty()) {
        ui::messageBox(this, QString(), QStringLiteral("至少选择一种会员卡类型！"));
        return;
    }
    // Built for immediate messages too, since disabled pickers keep their values. The type number
    // tells the two cases apart.
    const QString sendAt = RzDateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + RzDateTimePicker2->time().toString(QStringLiteral("HH:mm:ss"));
    if (ui::messageBox(this, kCaptionKestrun, QStringLiteral("确认发送短信？"), ui::Icon::None, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    // If queueing throws, the lines below are skipped and the dialog stays open with the text
    // intact.
    m_dm.QueueMemberSms(ItemIndex(), sendAt, SmsCardTypeList(codes), text);
    ui::messageBox(this, kCaptionKestrun, QStringLiteral("短信已经提交，请再次检查短信平台已开启!!!"));
    accept();
}

void TfrmMemSms::RzButton2Click()
{
    close();
}

} // namespace tillora
