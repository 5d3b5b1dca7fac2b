/*
 * Takes a quick deduction from a member card. A card number, typed or delivered by the polled
 * reader, lands in Edit3, and its change signal drives the lookup that fills the information boxes
 * and decides whether the charge button is enabled. The charge sends the number and amount to the
 * data module, then clears the form for the next card and prints a receipt if that option is on.
 * ClearCard is the common starting state, so a lookup that stops early leaves the charge disabled.
 */
#include "TfrmCardComsume.h"
#include "CardNumber.h"
#include "CardReaderPoll.h"
#include "Captions.h"
#include "../sales/MoneyText.h"
#include "NumericEdit.h"
#include "ProcedureResult.h"
#include "ReceiptPrinting.h"
#include "TDMod.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tillora {

namespace {

constexpr int kCardNumberLength = 6;
constexpr int kPollInterval = 500;

QLineEdit *infoBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default otherwise, and Enter in the number or amount box
    // would then click one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmCardComsume::TfrmCardComsume(TDMod &dm, QWidget *owner)
    : QDialog(owner)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmCardComsume"));
    setWindowTitle(QStringLiteral("会员卡快捷扣款"));

    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    RzNumericEdit1 = new NumericEdit(this);
    RzNumericEdit1->setObjectName(QStringLiteral("RzNumericEdit1"));
    RzEdit2 = infoBox(this, "RzEdit2");
    RzEdit3 = infoBox(this, "RzEdit3");
    RzEdit4 = infoBox(this, "RzEdit4");
    RzEdit5 = infoBox(this, "RzEdit5");
    RzEdit6 = infoBox(this, "RzEdit6");
    RzEdit7 = infoBox(this, "RzEdit7");
    Label14 = new QLabel(this);
    Label14->setObjectName(QStringLiteral("Label14"));
    RzButton1 = button(this, "RzButton1", QStringLiteral("扣款"));
    RzButton3 = button(this, "RzButton3", QStringLiteral("清除"));
    RzButton2 = button(this, "RzButton2", QStringLiteral("退出"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("会员卡号："), Edit3);
    fields->addRow(QStringLiteral("扣款金额："), RzNumericEdit1);
    fields->addRow(QStringLiteral("顾客名称："), RzEdit2);
    fields->addRow(QStringLiteral("卡内余额："), RzEdit3);
    fields->addRow(QStringLiteral("有 效 期："), RzEdit4);
    fields->addRow(QStringLiteral("会员折扣："), RzEdit5);
    fields->addRow(QStringLiteral("积    分："), RzEdit6);
    fields->addRow(QStringLiteral("卡 类 型："), RzEdit7);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {RzButton1, RzButton3, RzButton2})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Label14);
    layout->addLayout(buttons);

    ui::connectGuarded(Edit3, &QLineEdit::textChanged, this, &TfrmCardComsume::Edit3Change);
    ui::connectGuarded(RzButton1, &QPushButton::clicked, this, &TfrmCardComsume::RzButton1Click);
    ui::connectGuarded(RzButton3, &QPushButton::clicked, this, &TfrmCardComsume::RzButton3Click);
    ui::connectGuarded(RzButton2, &QPushButton::clicked, this, &TfrmCardComsume::RzButton2Click);

    // The read works on copies of the reader settings: nothing of the window is touched off its thread.
    const CardReaderSecrets secrets{dm.Settings().sectorKey, dm.Settings().readerAccessPassword};
    const int type = dm.ReaderType(), port = dm.ReaderPortIndex(), baud = dm.ReaderBaud();
    ReaderPoll = new CardReaderPoll(
        [secrets, type, port, baud](QString &cardNo) {
            std::uint32_t serial = 0;
            return ReadCardNo(secrets, type, port, baud, true, cardNo, serial);
        },
        this);
    // textChanged fires only when the text differs, so reading the same number again neither
    // repeats the lookup nor wipes an amount already typed.
    connect(ReaderPoll, &CardReaderPoll::cardRead, Edit3, &QLineEdit::setText); // a new number starts the lookup

    Timer1 = new QTimer(this);
    Timer1->setInterval(kPollInterval);
    ui::connectGuarded(Timer1, &QTimer::timeout, this, &TfrmCardComsume::Timer1Timer);

    // Runs last because it uses the boxes and Timer1 created above.
    FormCreate();
}

TfrmCardComsume::~TfrmCardComsume() = default;

void TfrmCardComsume::FormCreate()
{
    // Read-only stops the user's typing but not setText, so numbers from the reader still arrive
    // without this right.
    Edit3->setReadOnly(!m_dm.Rights().CanInputCardNo);
    ClearCard();
    if (m_dm.SysOptions().SysOpt_CanUsedReader)
        Timer1->start();
}

void TfrmCardComsume::Timer1Timer()
{
    ReaderPoll->start(); // a tick while the last read still runs starts nothing
}

void TfrmCardComsume::ClearCard()
{
    // Leaves Edit3 alone on purpose: Edit3Change calls this while reacting to that box's text, and
    // clearing it here would lose the number just entered.
    RzButton1->setEnabled(false);
    RzNumericEdit1->setValue(money::Money());
    RzNumericEdit1->setEnabled(false);
    for (QLineEdit *box : {RzEdit2, RzEdit3, RzEdit4, RzEdit5, RzEdit6, RzEdit7})
        box->clear();
    Label14->clear();
}

void TfrmCardComsume::Edit3Change()
{
    const QString cardNo = Edit3->text();
    // The lookup waits for the full length: "12345" only clears the form, and the sixth character
    // starts the query.
    if (cardNo.size() != kCardNumberLength) {
        ClearCard();
        return;
    }
    // A number read over another one must not inherit the other card's amount and button.
    ClearCard();
    using Status = MemberCardLookup::Status;
    const MemberCardLookup card = m_dm.LookUpMemberCard(cardNo, QDate::currentDate());
    // Only the message needs setting on failure, because ClearCard has already disabled the charge
    // button and the amount.
    auto fail = [this](const QString &status) { Label14->setText(status); };
    // These three outcomes stop before any card details are shown. The second switch below comes
    // after the balance, points, expiry and discount are filled in, so a card whose class is
    // missing still shows those figures.
    switch (card.status) {
    case Status::NotFound: return fail(QStringLiteral("会员卡不存在"));
    case Status::InvalidState: return fail(QStringLiteral("会员卡状态无效"));
    case Status::Expired: return fail(QStringLiteral("会员卡已过期"));
    default: break;
    }
    // A count card's balance counts uses; the other kinds' is money.
    RzEdit3->setText(memberCardKindOf(card.kind) == TMemberCardKind::Count ? card.balance.toString()
                                                                           : moneyText(card.balance));
    RzEdit6->setText(QString::number(card.points));
    RzEdit4->setText(card.expiryDate);
    RzEdit5->setText(QString::number(card.discountRate) + QStringLiteral("%"));
    switch (card.status) {
    case Status::NoClass: return fail(QStringLiteral("会员卡类别不存在"));
    case Status::InvalidKind: return fail(QStringLiteral("会员卡类型非法"));
    default: break;
    }
    RzEdit7->setText(card.kind);
    // Without a member the card's details stay visible, but the function returns before the charge
    // button is enabled.
    if (card.status == Status::NoMember) {
        RzEdit2->setText(QStringLiteral("未知"));
        return;
    }
    RzEdit2->setText(card.memberName);
    const TMemberCardKind kind = memberCardKindOf(card.kind);
    // Stored-value and points cards take an amount from the user; the other kinds get a fixed 1,
    // which for a count card means one use. Focus jumps to the amount only for stored value.
    if (kind == TMemberCardKind::StoredValue || kind == TMemberCardKind::Points) {
        RzNumericEdit1->setEnabled(true);
        if (kind == TMemberCardKind::StoredValue)
            RzNumericEdit1->setFocus();
    } else {
        RzNumericEdit1->setValue(money::Money::fromWhole(1));
        RzNumericEdit1->setEnabled(false);
    }
    Label14->setText(QStringLiteral("会员卡正常"));
    // A discount card is reported as normal but cannot be charged here.
    RzButton1->setEnabled(kind != TMemberCardKind::Discount);
}

void TfrmCardComsume::RzButton1Click()
{
    const money::Money amount = RzNumericEdit1->value();
    // Zero is refused too, which also covers an amount box still at the value ClearCard gave it.
    if (amount.isNegative() || amount.isZero()) {
        ui::messageBox(this, QString(), QStringLiteral("扣款金额必须大于0!!!"));
        return;
    }
    const QuickDeductionResult charged = m_dm.TilloraConsume(Edit3->text(), amount);
    // Only result 0 goes on to the clearing and printing below. A refusal returns with the card
    // and amount still on screen, and codes without a text of their own show the reason sent back
    // with them.
    switch (charged.result) {
    case 0: break;
    case -1: ui::messageBox(this, kCaptionKestrun, QStringLiteral("会员卡不存在或状态无效!!!"), ui::Icon::Error); return;
    case -2: ui::messageBox(this, kCaptionKestrun, QStringLiteral("会员卡余额不足!!!"), ui::Icon::Error); return;
    case -3:
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("上一工作日未进行营业汇总,请先营业汇总,再继续操作!!!"),
                       ui::Icon::Error);
        return;
    default: ui::messageBox(this, kCaptionKestrun, refusalReasonText(charged.reason, charged.result), ui::Icon::Error); return;
    }
    // The form can be cleared before printing because the receipt is found by charged.accountNo,
    // not by what the boxes hold.
    RzButton3Click();
    if (m_dm.SysOptions().SysOpt_CanPrintPayAcc && !charged.accountNo.isEmpty())
        PrintBillReceipt(m_dm, this, ReceiptKind::QuickDeduction, charged.accountNo);
}

void TfrmCardComsume::RzButton3Click()
{
    Edit3->clear();
    // Clearing a filled number already gets here through Edit3Change, but an empty box sends no
    // change signal, so the form is cleared directly as well.
    ClearCard();
}

void TfrmCardComsume::RzButton2Click()
{
    close();
}

} // namespace tillora
