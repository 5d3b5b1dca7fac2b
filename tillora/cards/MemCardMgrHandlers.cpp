// The member card window's handlers: filters and searches, the class panel,
// the state changes and the actions on the current card.
#include "CardNumber.h"
#include "Captions.h"
#include "DataGrid.h"
#include "NumericEdit.h"
#include "TDMod.h"
#include "TfrmMemCardMgr.h"
#include "ui/Dialogs.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace tillora {

namespace {

const QString kCaptionMemberCards = QStringLiteral("VQ会员管理");

// An empty box or one that is not a whole number gives nullopt, so the search gets no limit from
// it rather than a limit of 0.
std::optional<qint64> pointsOf(const QLineEdit *box)
{
    bool ok = false;
    const qint64 points = box->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(points) : std::nullopt;
}

std::optional<money::Money> amountOf(const QLineEdit *box)
{
    const QString text = box->text().trimmed();
    return text.isEmpty() ? std::nullopt : NumericEdit::parse(text);
}

} // namespace

// An empty string means that there is no current card, either because the list is not open or
// because it has no current row. The handlers test for it before they act.
QString TfrmMemCardMgr::CurrentCardNo() const
{
    if (!dsMemCard.isOpen() || dsMemCard.recNo() < 0)
        return {};
    return dsMemCard.asString(QStringLiteral("会员卡编号"));
}

QString TfrmMemCardMgr::SelectedClassCode() const
{
    QTreeWidgetItem *node = TreeViewCardType->currentItem();
    if (!node || node == RootNode)
        return {};
    // Skips the first character and takes the next two: a node text beginning "[05]" gives "05".
    return node->text(0).mid(1, 2);
}

// Runs the query again with the stored m_filter. The filter and search handlers first set m_filter
// and then come here, so a refresh after an action keeps the list the user was looking at.
void TfrmMemCardMgr::BtnRefreshClick()
{
    RecordCount = m_dm.SelectMemberCards(dsMemCard, m_filter);
    PageCount = RecordCount > 0 ? 1 : 0; // the list is one page
    ShowPageCounts();
    DBAdvStringGridClick(); // the state buttons follow the row now current
}

void TfrmMemCardMgr::CheckBox0Click()
{
    // Starts from a fresh filter, so an earlier search by number or attributes is dropped.
    MemberCardFilter filter;
    filter.kind = MemberCardFilter::Kind::ClassAndState;
    filter.classCode = SelectedClassCode();
    for (QCheckBox *box : {CheckBox0, CheckBox1, CheckBox2, CheckBox3}) {
        // Each box carries its state's code in the "tag" property; the code becomes the enum value
        // by a plain cast.
        if (box->isChecked())
            filter.states << TMemberCardState(box->property("tag").toInt());
    }
    m_filter = filter;
    BtnRefreshClick();
}

void TfrmMemCardMgr::TreeViewCardTypeClick()
{
    CheckBox0Click();
}

void TfrmMemCardMgr::TreeViewCardTypeChange()
{
    QTreeWidgetItem *node = TreeViewCardType->currentItem();
    PanelCardTypeInfo->setVisible(node && node != RootNode);
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // window is not yet shown, and the texts would then stay unfilled.
    if (PanelCardTypeInfo->isHidden())
        return;
    const std::optional<TMemberCardTypeLevelInfo> info = m_dm.MemberCardClassInfo(SelectedClassCode());
    if (!info)
        return;
    LabelTypeDes->setText(info->name + QStringLiteral(" 权限"));
    CheckBox8->setChecked(info->allowDiscount);
    CheckBox8->setText(QStringLiteral("允许打折  折扣率：") + QString::number(info->discountRate));
    Label44->setText(info->kind);
    LabelParvalue->setText(QStringLiteral("面值金额：") + info->faceValue.toString());
}

void TfrmMemCardMgr::EditSearchByNoChange()
{
    // Each change of the text searches again. Emptying the box brings back the list by class and
    // state.
    const QString text = EditSearchByNo->text().trimmed();
    if (text.isEmpty()) {
        CheckBox0Click();
        return;
    }
    // Resets the remaining fields, so no class, state or attribute of the previous filter is left
    // in this one.
    m_filter = {};
    m_filter.kind = MemberCardFilter::Kind::Number;
    m_filter.number = text;
    BtnRefreshClick();
}

MemberCardSearch TfrmMemCardMgr::SearchOfPanel() const
{
    MemberCardSearch s;
    s.name = EditName->text().trimmed();
    s.sex = EditSex->currentText().trimmed();
    s.pointsAbove = pointsOf(EditSPoint);
    s.pointsBelow = pointsOf(EditEPoint);
    s.consumedAbove = amountOf(EditSTotalMoney);
    s.consumedBelow = amountOf(EditETotalMoney);
    s.issuedAfter = EditSSendDate->text().trimmed();
    s.issuedBefore = EditESendDate->text().trimmed();
    s.auditedAfter = EditSAuditDate->text().trimmed();
    s.auditedBefore = EditEAuditDate->text().trimmed();
    s.birthdayEndsWith = EditBirthday->text().trimmed();
    s.auditorName = EditAuditName->currentText().trimmed();
    return s;
}

void TfrmMemCardMgr::BtnPrintBillClick()
{
    m_filter = {};
    m_filter.kind = MemberCardFilter::Kind::Attributes;
    m_filter.search = SearchOfPanel();
    BtnRefreshClick();
}

// Clears the boxes only. m_filter and the list stay as they are until the next search.
void TfrmMemCardMgr::SpeedButton1Click()
{
    for (QLineEdit *box : {EditName, EditSPoint, EditEPoint, EditSTotalMoney, EditETotalMoney, EditSSendDate,
                           EditESendDate, EditSAuditDate, EditEAuditDate, EditBirthday})
        box->clear();
    EditSex->setCurrentIndex(0);
    // Dropping the selection may not remove text typed into the box, so the text is emptied as
    // well.
    EditAuditName->setCurrentIndex(-1);
    EditAuditName->setEditText(QString());
}

void TfrmMemCardMgr::ToolBtnInstantOrderClick()
{
    PanelSearch->setVisible(ToolBtnInstantOrder->isChecked());
    if (!ToolBtnInstantOrder->isChecked())
        return;
    // The names are read anew each time the panel opens. Qt selects the first item added to an
    // empty combo box, so the text is cleared afterwards; otherwise the search would be limited to
    // that auditor.
    EditAuditName->clear();
    EditAuditName->addItems(m_dm.MemberCardAuditors());
    EditAuditName->setEditText(QString());
}

QLineEdit *TfrmMemCardMgr::EditOfPicker(QDateEdit *picker) const
{
    if (picker == DateTimePicker1)
        return EditSSendDate;
    if (picker == DateTimePicker2)
        return EditESendDate;
    if (picker == DateTimePicker5)
        return EditSAuditDate;
    if (picker == DateTimePicker6)
        return EditEAuditDate;
    // Any picker not named above belongs to the birthday box, so a new picker needs its own test
    // before this line.
    return EditBirthday;
}

void TfrmMemCardMgr::DateTimePicker1CloseUp(QDateEdit *picker)
{
    EditOfPicker(picker)->setText(picker->date().toString(QStringLiteral("yyyy-MM-dd")));
}

void TfrmMemCardMgr::DBAdvStringGridClick()
{
    // All buttons are released first, so that none stays pressed when there is no current card.
    for (QToolButton *b : StateButtons())
        b->setChecked(false);
    if (CurrentCardNo().isEmpty())
        return;
    const int state = dsMemCard.asInteger(QStringLiteral("状态代码"));
    for (QToolButton *b : StateButtons())
        b->setChecked(b->property("tag").toInt() == state);
}

void TfrmMemCardMgr::BtnDJClick(QToolButton *button)
{
    // The card is taken before the question: the question names it, and the update acts on it.
    const QString cardNo = CurrentCardNo();
    if (cardNo.isEmpty()) {
        DBAdvStringGridClick(); // no card, nothing to change
        return;
    }
    // One group: a button pressed down releases the others.
    if (button->isChecked()) {
        // The click has already toggled the button, so isChecked is the state the user wants, not
        // the one the card has.
        for (QToolButton *b : StateButtons())
            b->setChecked(b == button);
    }
    // Pressing a button sets the state in its tag; releasing it returns the card to Normal.
    const int code = button->isChecked() ? button->property("tag").toInt() : int(TMemberCardState::Normal);
    const QString question = button->isChecked()
        ? QStringLiteral("是否设置此会员卡(%1)为<%2>状态？").arg(cardNo, button->text())
        : QStringLiteral("是否取消此会员卡(%1)的<%2>状态？").arg(cardNo, button->text());
    if (ui::messageBox(this, kCaptionMemberCards, question, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes) {
        DBAdvStringGridClick(); // the buttons show the card's state again
        return;
    }
    m_dm.SetMemberCardState(cardNo, TMemberCardState(code));
    ReloadAt(cardNo); // the cursor stays on the card that changed, the buttons show its new state
}

void TfrmMemCardMgr::DBAdvStringGridDblClick()
{
    const QString cardNo = CurrentCardNo();
    // The actions are callbacks that may be unset; without one the double click does nothing.
    if (cardNo.isEmpty() || !m_actions.openCardDetails)
        return;
    m_actions.openCardDetails(this, cardNo, m_dm.Rights().CanEditMemberInfo);
    ReloadAt(cardNo); // the details may have changed the card (points, recharge, member)
}

// Refreshes the list and puts the cursor back on the card. If the card no longer matches the
// filter, locate fails and the buttons keep showing the row that BtnRefreshClick made current.
void TfrmMemCardMgr::ReloadAt(const QString &cardNo)
{
    BtnRefreshClick();
    if (!cardNo.isEmpty() && dsMemCard.locate(QStringLiteral("会员卡编号"), cardNo))
        DBAdvStringGridClick();
}

void TfrmMemCardMgr::ToolBtn_OpenRoomClick()
{
    if (m_actions.issueNewCard)
        m_actions.issueNewCard(this);
    BtnRefreshClick();
}

void TfrmMemCardMgr::RechargeCard(const QString &cardNo)
{
    if (m_actions.rechargeCard)
        m_actions.rechargeCard(this, cardNo);
}

void TfrmMemCardMgr::ToolButton8Click()
{
    const QString cardNo = CurrentCardNo().trimmed();
    if (cardNo.isEmpty())
        return;
    // The outcome is not reported back, so the list is reloaded after a cancelled recharge too.
    RechargeCard(cardNo);
    ReloadAt(cardNo);
}

void TfrmMemCardMgr::ToolButton1Click()
{
    QString cardNo;
    std::uint32_t serial = 0;
    const CardReaderSecrets secrets{m_dm.Settings().sectorKey, m_dm.Settings().readerAccessPassword};
    // The read runs directly in this handler, so the window waits until the reader has answered.
    // On failure cardNo is not used.
    if (ReadCardNo(secrets, m_dm.ReaderType(), m_dm.ReaderPortIndex(), m_dm.ReaderBaud(), true, cardNo, serial) == -1) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("执行读卡失败。"), ui::Icon::Error);
        return;
    }
    if (!m_actions.openCardDetails)
        return;
    m_actions.openCardDetails(this, cardNo, m_dm.Rights().CanEditMemberInfo);
    // The argument is evaluated before the reload, so the cursor returns to the row that was
    // current before, which need not be the card just read.
    ReloadAt(CurrentCardNo());
}

void TfrmMemCardMgr::ToolButton5Click()
{
    close();
}

} // namespace tillora
