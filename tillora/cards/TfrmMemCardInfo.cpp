/*
 * Shows a member card with its holder in one borderless window, and either issues a new card or
 * edits or just displays an existing one. The private constructor builds the controls, sets them
 * up for the mode, loads the data through FormCreate and opens the card page. Tab labels and the
 * title bar are plain widgets whose clicks arrive in eventFilter, which hands them to ShowPage or
 * starts a window move. Saving collects the controls again; an existing card is saved together
 * with m_asRead, the state first loaded, while recharges and point exchanges go to the data module
 * separately and then refresh only the account figures.
 */
#include "TfrmMemCardInfo.h"
#include "AdminForms.h"
#include "CardNumber.h"
#include "CardRecharge.h"
#include "Captions.h"
#include "DataGrid.h"
#include "GridColumn.h"
#include "TDMod.h"
#include "TfrmInput.h"
#include "../sales/MemberCardKinds.h"
#include "../sales/MoneyText.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include "ui/SelectAllOnFocus.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <stdexcept>

namespace tillora {

namespace {

constexpr int kBoxColour = 16310473; // the number box, and the chosen page tab
constexpr int kRed = 255;
constexpr int kTabColour = 15777420;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QDate kNoDate(1900, 1, 1); // shown blank

// A colour of the system's 0x00BBGGRR form.
QColor colourOf(int bgr)
{
    // Red sits in the low byte: 16310473 is 0xF8E0C9, which gives red 201, green 224 and blue 248,
    // and 255 gives pure red.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QDateEdit *datePicker(QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setDisplayFormat(kDateFormat);
    picker->setCalendarPopup(true);
    // Qt shows the special value text only when the date equals the minimum, so the minimum has to
    // be kNoDate for an absent date to look blank. The text is one space because an empty one
    // would switch the feature off.
    picker->setMinimumDate(kNoDate);
    picker->setSpecialValueText(QStringLiteral(" "));
    return picker;
}

void setDateText(QDateEdit *picker, const QString &text)
{
    // Only the first ten characters are parsed, so "2024-05-01 13:20:00" gives 1 May 2024. Empty
    // or unreadable text becomes kNoDate and shows blank.
    const QDate date = QDate::fromString(text.left(10), kDateFormat);
    picker->setDate(date.isValid() ? date : kNoDate);
}

QString dateText(const QDateEdit *picker)
{
    // The reverse of setDateText: a blank picker gives an empty string, so the placeholder year
    // 1900 never leaves the form as a date.
    return picker->date() == kNoDate ? QString() : picker->date().toString(kDateFormat);
}

// A money box's text: blank counts as 0; anything else that is no amount throws.
money::Money amountOf(const QLineEdit *box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return {};
    const std::optional<money::Money> amount = money::Money::parse(text);
    // The exception carries the text to show; for a new card BtnOKClick catches it and displays
    // it.
    if (!amount)
        throw std::invalid_argument(QStringLiteral("“%1”不是有效的数值").arg(text).toStdString());
    return *amount;
}

QLineEdit *readOnlyBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    return box;
}

} // namespace

TfrmMemCardInfo::TfrmMemCardInfo(TDMod &dm, QWidget *owner)
    : TfrmMemCardInfo(dm, owner, QString(), true, true)
{
}

TfrmMemCardInfo::TfrmMemCardInfo(TDMod &dm, QWidget *owner, const QString &cardNo, bool editable)
    : TfrmMemCardInfo(dm, owner, cardNo, editable, false)
{
}

// The two public constructors end up here. BuildLayout has to come first since all later steps
// touch its controls, and FormCreate must follow the mode setup because it branches on m_newCard.
TfrmMemCardInfo::TfrmMemCardInfo(TDMod &dm, QWidget *owner, const QString &cardNo, bool editable, bool newCard)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_dm(dm)
    , m_cardNo(cardNo)
    , m_editable(editable)
    , m_newCard(newCard)
{
    setModal(true);
    BuildLayout();
    DBCBoxMemCardType->addItems(dm.GetCardClassNames().split('\n', Qt::SkipEmptyParts));
    // Adding items to an empty combo box selects the first one. Undoing that makes the user choose
    // a class, and that choice is what fills m_classCode.
    DBCBoxMemCardType->setCurrentIndex(-1);

    // A card not yet issued has no records and cannot be recharged, so those tabs and that button
    // are disabled. The timer makes the number box flash until the first key press.
    if (m_newCard) {
        Timer->start();
        LabelE->setEnabled(false);
        LabelF->setEnabled(false);
        ShowCounters(money::Money(), money::Money());
        // The box is read-only, but BtnOKClick reads it back, so this text becomes the new card's
        // daily limit.
        DBEditDayLimit->setText(QStringLiteral("999999"));
        LabelCaption->setText(LabelCaption->text() + QStringLiteral(" (新建会员卡)"));
        BtnMCPlusMoney->setEnabled(false);
    } else {
        PanelHint->hide();
        SetReadOnly();
        BtnOK->setVisible(m_editable);
        BtnMarkICCard->setVisible(dm.Rights().CanMakeCard);
        LabelCaption->setText(LabelCaption->text() + (m_editable ? QStringLiteral(" (编辑模式)") : QStringLiteral(" (只读模式)")));
        DBEditCardNo->setReadOnly(true);
        // The class of an issued card is fixed. BtnMarkICCardClick also relies on this: it takes
        // an enabled type box to mean that the card is still being created.
        DBCBoxMemCardType->setEnabled(false);
        BtnMCPlusMoney->setEnabled(dm.Rights().CanMCPlusMoney);
    }
    FormCreate();
    ShowPage(1);
}

void TfrmMemCardInfo::BuildLayout()
{
    Shape5 = new QFrame(this);
    Shape5->setAutoFillBackground(true);
    LabelCaption = new QLabel(QStringLiteral("会员/卡详细资料"), Shape5);
    (new QHBoxLayout(Shape5))->addWidget(LabelCaption);
    // The window has no system title bar, so presses on this frame are caught in eventFilter to
    // drag it.
    Shape5->installEventFilter(this);

    Shape99 = new QFrame(this);
    Shape99->setFrameShape(QFrame::Box);
    Shape99->installEventFilter(this);
    DBEditCardNo = new QLineEdit(Shape99);
    // Caps typing at the length that BtnOKClick demands exactly.
    DBEditCardNo->setMaxLength(6);
    DBEditCardNo->installEventFilter(this);
    auto *numberFrame = new QHBoxLayout(Shape99);
    numberFrame->setContentsMargins(4, 4, 4, 4);
    numberFrame->addWidget(DBEditCardNo);
    PanelHint = new QFrame(this);
    (new QHBoxLayout(PanelHint))->addWidget(new QLabel(QStringLiteral("先输入6位会员卡编号,才能编辑会员资料!"), PanelHint));
    // The hint's place stays when it hides: nothing under it moves.
    QSizePolicy hintPolicy = PanelHint->sizePolicy();
    hintPolicy.setRetainSizeWhenHidden(true);
    PanelHint->setSizePolicy(hintPolicy);
    Timer = new QTimer(this);
    Timer->setInterval(500);
    ui::connectGuarded(Timer, &QTimer::timeout, this, &TfrmMemCardInfo::TimerTimer);
    // Needs DBEditCardNo to exist, since the colour goes into that box's palette.
    SetBoxColour(kBoxColour);

    LabelA = new QLabel(QStringLiteral("会员档案资料"), this);
    LabelB = new QLabel(QStringLiteral("会员卡信息"), this);
    LabelE = new QLabel(QStringLiteral("消费记录"), this);
    LabelF = new QLabel(QStringLiteral("充值记录"), this);
    // The numbers are page indices in Notebook, stored as a property so that eventFilter can tell
    // which page a clicked label opens. They must agree with the same table in ShowPage.
    const std::pair<QLabel *, int> tabs[] = {{LabelA, 0}, {LabelB, 1}, {LabelE, 3}, {LabelF, 4}};
    for (const auto &[label, tag] : tabs) {
        label->setProperty("tag", tag);
        label->setAutoFillBackground(true);
        label->installEventFilter(this);
    }
    // The order of these calls fixes the page indices. The empty page has to stay, because
    // consumption must remain at 3 and recharges at 4, the numbers that ShowPage and
    // ShowStoredAccount test.
    Notebook = new QStackedWidget(this);
    Notebook->addWidget(BuildMemberPage());
    Notebook->addWidget(BuildCardPage());
    Notebook->addWidget(new QWidget(this)); // page 2 is not used
    Notebook->addWidget(BuildConsumePage());
    Notebook->addWidget(BuildRechargePage());

    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnMarkICCard = new QPushButton(QStringLiteral("制卡"), this);
    BtnMCPlusMoney = new QPushButton(QStringLiteral(" 充值"), this);
    ui::connectGuarded(BtnOK, &QPushButton::clicked, this, &TfrmMemCardInfo::BtnOKClick);
    ui::connectGuarded(BtnCancel, &QPushButton::clicked, this, &TfrmMemCardInfo::BtnCancelClick);
    ui::connectGuarded(BtnMarkICCard, &QPushButton::clicked, this, &TfrmMemCardInfo::BtnMarkICCardClick);
    ui::connectGuarded(BtnMCPlusMoney, &QPushButton::clicked, this, &TfrmMemCardInfo::BtnMCPlusMoneyClick);

    auto *number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral("会员卡编号："), this));
    number->addWidget(Shape99);
    number->addWidget(PanelHint, 1);
    auto *tabRow = new QHBoxLayout;
    // All four tabs share one row; a stretch after them keeps them at the left.
    for (QLabel *label : {LabelA, LabelB, LabelE, LabelF})
        tabRow->addWidget(label);
    tabRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnMarkICCard);
    buttons->addWidget(BtnMCPlusMoney);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    // Borderless over the card list: a frame of its own shows where it ends.
    auto *border = new QFrame(this);
    border->setObjectName(QStringLiteral("FormBorder"));
    border->setFrameStyle(QFrame::Box | QFrame::Plain);
    border->setLineWidth(2);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(border);
    auto *layout = new QVBoxLayout(border);
    layout->addWidget(Shape5);
    layout->addLayout(number);
    layout->addLayout(tabRow);
    layout->addWidget(Notebook, 1);
    layout->addLayout(buttons);
}

// Creates one control for each member column, choosing its type by the column's name, and files it
// in MemberControls under that name. MemberValue and SetMemberValue find it there, so a new column
// needs no code here unless a plain line edit does not suit it.
QWidget *TfrmMemCardInfo::BuildMemberPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    const QStringList &columns = MemberDetails::columns();
    for (int i = 0; i < columns.size(); ++i) {
        const QString &column = columns.at(i);
        QWidget *control = nullptr;
        if (column == QStringLiteral("性别")) {
            auto *box = new QComboBox(page);
            box->addItems({QStringLiteral("男"), QStringLiteral("女")});
            control = box;
        } else if (column == QStringLiteral("称谓") || column == QStringLiteral("职务")) {
            auto *box = new QComboBox(page);
            // These lists only offer suggestions; an editable box can also hold and show a text
            // that is not among them. The box for 性别 is left fixed to its two entries.
            box->setEditable(true);
            box->addItems(column == QStringLiteral("称谓")
                              ? QStringList{"先生", "女士", "总经理", "副总经理", "科长", "处长", "局长"}
                              : QStringList{"管理人员", "工程师", "业务销售", "人事管理", "财务管理"});
            control = box;
        } else if (column == QStringLiteral("出生日期")) {
            control = datePicker(page);
        } else if (column == QStringLiteral("备注")) {
            control = new QPlainTextEdit(page);
        } else {
            control = new QLineEdit(page);
        }
        control->setObjectName(column);
        MemberControls.insert(column, control);
        // Two columns share a grid row, each taking a label cell and a control cell: i = 3 goes to
        // row 1, with the label in cell 2 and the control in cell 3.
        grid->addWidget(new QLabel(column + QStringLiteral("："), page), i / 2, (i % 2) * 2);
        grid->addWidget(control, i / 2, (i % 2) * 2 + 1);
    }
    return page;
}

QWidget *TfrmMemCardInfo::BuildCardPage()
{
    auto *page = new QWidget(this);
    DBCBoxMemCardType = new QComboBox(page);
    // activated fires only when the user picks an entry. FormCreate can therefore select the
    // stored class without DBCBoxMemCardTypeChange replacing the card's own figures with the class
    // defaults.
    ui::connectGuarded(DBCBoxMemCardType, &QComboBox::activated, this, &TfrmMemCardInfo::DBCBoxMemCardTypeChange);
    DBDateIssue = datePicker(page);
    DBDateIssue->setReadOnly(true);
    DBDateEnd = datePicker(page);
    DBCheckBoxDiscount = new QCheckBox(QStringLiteral("启用允许打折"), page);
    DBCheckBoxDiscount->setEnabled(false);
    // The read-only boxes from here on are filled by code, from the card, its class or its
    // account; the user changes them only indirectly.
    DBEditRate = readOnlyBox(page);
    DBEditFace = readOnlyBox(page);
    DBEditDayLimit = readOnlyBox(page);
    Label37 = new QLabel(page);
    // Besides being shown, this label's text is the card kind that ShowCounters reads to choose
    // its number format.
    Label37->setStyleSheet(QStringLiteral("color: red"));
    Label38 = new QLabel(QStringLiteral("服务名称："), page);
    Label39 = new QLabel(page);
    DBEditMadeCount = readOnlyBox(page);
    DBEditConsumed = readOnlyBox(page);
    DBEditBalance = readOnlyBox(page);
    DBEditPoints = readOnlyBox(page);
    LabelConsumed = new QLabel(QStringLiteral("累计消费金额："), page);
    LabelBalance = new QLabel(QStringLiteral("余额："), page);
    SpeedButton1 = new QPushButton(QStringLiteral("兑分"), page);
    ui::connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TfrmMemCardInfo::SpeedButton1Click);
    DBEditChecker = new QLineEdit(page);
    DBEditPaid = new QLineEdit(page);
    ui::selectAllOnFocus(DBEditPaid); // an amount typed replaces the one shown
    // The picker starts at its own default date; FormCreate sets today's date for a new card or
    // the stored one for an existing card.
    DBDateCheck = datePicker(page);
    DBMemoState = new QPlainTextEdit(page);

    auto *form = new QFormLayout(page);
    auto *kind = new QHBoxLayout;
    kind->addWidget(DBCBoxMemCardType);
    kind->addWidget(Label37);
    form->addRow(QStringLiteral("会员卡类型："), kind);
    form->addRow(Label38, Label39);
    form->addRow(QStringLiteral("发卡日期："), DBDateIssue);
    form->addRow(QStringLiteral("截止日期："), DBDateEnd);
    auto *rate = new QHBoxLayout;
    rate->addWidget(DBEditRate);
    rate->addWidget(new QLabel(QStringLiteral("%"), page));
    form->addRow(DBCheckBoxDiscount, rate);
    form->addRow(QStringLiteral("面值金额："), DBEditFace);
    form->addRow(QStringLiteral("当日消费限制："), DBEditDayLimit);
    form->addRow(QStringLiteral("制卡次数："), DBEditMadeCount);
    form->addRow(LabelConsumed, DBEditConsumed);
    form->addRow(LabelBalance, DBEditBalance);
    auto *points = new QHBoxLayout;
    points->addWidget(DBEditPoints);
    points->addWidget(SpeedButton1);
    form->addRow(QStringLiteral("积分："), points);
    form->addRow(QStringLiteral("审核人："), DBEditChecker);
    form->addRow(QStringLiteral("实收金额："), DBEditPaid);
    form->addRow(QStringLiteral("审核日期："), DBDateCheck);
    form->addRow(QStringLiteral("备注："), DBMemoState);
    return page;
}

QWidget *TfrmMemCardInfo::BuildConsumePage()
{
    auto *page = new QWidget(this);
    DBAdvGridAccountHis = new DataGrid(&dsConsumeRecord, page);
    DBAdvGridAccountHis->source()->setColumns({GridColumn(QStringLiteral("结算时间"), QStringLiteral("消费日期")),
                                               GridColumn(QStringLiteral("帐单号"), QStringLiteral("帐单号")),
                                               GridColumn(QStringLiteral("付款金额"), QStringLiteral("消费金额")),
                                               GridColumn(QStringLiteral("收银员姓名"), QStringLiteral("收银员"))});
    RadioButton4 = new QRadioButton(QStringLiteral("当日消费记录"), page);
    // Checking the button by code sends no clicked signal, so nothing is queried here; the records
    // are opened when page 3 is shown.
    RadioButton4->setChecked(true);
    RadioButton5 = new QRadioButton(QStringLiteral("历史消费记录"), page);
    // Both buttons share one handler, which looks only at whether RadioButton4 is checked.
    for (QRadioButton *choice : {RadioButton4, RadioButton5})
        ui::connectGuarded(choice, &QRadioButton::clicked, this, &TfrmMemCardInfo::RadioButton4Click);
    auto *layout = new QVBoxLayout(page);
    auto *choices = new QHBoxLayout;
    choices->addWidget(RadioButton4);
    choices->addWidget(RadioButton5);
    choices->addStretch();
    layout->addLayout(choices);
    layout->addWidget(DBAdvGridAccountHis);
    return page;
}

QWidget *TfrmMemCardInfo::BuildRechargePage()
{
    auto *page = new QWidget(this);
    DBAdvGridPushMoneyHis = new DataGrid(&dsPluRecord, page);
    QList<db::DatasetModel::Column> columns;
    for (const char *field : {"日期", "充值金额", "存前金额", "存后金额", "增值金额", "实收金额", "操作员姓名"})
        columns.append(GridColumn(QString::fromUtf8(field), QString::fromUtf8(field)));
    DBAdvGridPushMoneyHis->source()->setColumns(columns);
    (new QVBoxLayout(page))->addWidget(DBAdvGridPushMoneyHis);
    return page;
}

// Locks the controls for the display-only mode and does nothing when editing is allowed. It must
// run after BuildLayout, which fills MemberControls. Combo boxes have no read-only mode in Qt, so
// they are disabled instead.
void TfrmMemCardInfo::SetReadOnly()
{
    if (m_editable)
        return;
    for (QWidget *control : MemberControls) {
        if (auto *box = qobject_cast<QLineEdit *>(control))
            box->setReadOnly(true);
        else if (auto *list = qobject_cast<QComboBox *>(control))
            list->setEnabled(false);
        else if (auto *picker = qobject_cast<QDateEdit *>(control)) {
            picker->setReadOnly(true);
            // Read-only blocks the editing; disabling also greys the picker.
            picker->setEnabled(false);
        }
    }
    for (QLineEdit *box : {DBEditChecker, DBEditPaid})
        box->setReadOnly(true);
    for (QDateEdit *picker : {DBDateIssue, DBDateEnd, DBDateCheck}) {
        picker->setReadOnly(true);
        picker->setEnabled(false);
    }
}

// Loads the form's data. For a new card it only sets default dates and returns; for an existing
// one it fills the card page and records in m_asRead what was read.
void TfrmMemCardInfo::FormCreate()
{
    const MemberDetails member = m_dm.MemberOf(m_cardNo);
    for (const QString &column : MemberDetails::columns())
        SetMemberValue(column, member.value(column));
    if (m_newCard) {
        setDateText(DBDateIssue, QDate::currentDate().toString(kDateFormat));
        // A default of 365 days from today, replaced by the class's own validity once a class is
        // chosen.
        setDateText(DBDateEnd, QDate::currentDate().addDays(365).toString(kDateFormat));
        setDateText(DBDateCheck, QDate::currentDate().toString(kDateFormat));
        return;
    }
    const std::optional<CardDetails> card = m_dm.CardDetailsOf(m_cardNo);
    // Kept for the save, which passes it along with the new values. It is set before the test for
    // a missing card, so that it holds empty card edits in that case.
    m_asRead = {card ? CardEdits::of(*card) : CardEdits{}, member};
    if (!card)
        return;
    DBEditCardNo->setText(card->cardNo);
    // findText gives -1 when the stored class name is no longer in the list. Nothing is then
    // selected, and BtnOKClick asks for a class instead of saving.
    DBCBoxMemCardType->setCurrentIndex(DBCBoxMemCardType->findText(card->className));
    setDateText(DBDateIssue, card->issueDate);
    setDateText(DBDateEnd, card->endDate);
    DBCheckBoxDiscount->setChecked(card->allowDiscount);
    DBEditRate->setText(QString::number(card->discountRate));
    DBEditFace->setText(moneyText(card->faceValue));
    DBEditDayLimit->setText(card->dayLimit.toString());
    DBEditMadeCount->setText(QString::number(card->madeCount));
    DBEditPoints->setText(QString::number(card->points));
    DBEditChecker->setText(card->checker);
    DBEditPaid->setText(moneyText(card->paid));
    setDateText(DBDateCheck, card->checkDate);
    DBMemoState->setPlainText(card->stateDescription);
    const std::optional<CardClassDetails> cls = m_dm.CardClassOf(card->classCode);
    // Must come before ShowCounters, which reads the kind from the label set here. A class that
    // cannot be found counts as an empty kind.
    ShowClass(cls ? cls->kind : QString(), cls ? cls->serviceName : QString());
    ShowCounters(card->balance, card->consumed);
}

void TfrmMemCardInfo::ShowCounters(money::Money balance, money::Money consumed)
{
    // Count and time cards count uses, in whole numbers; the others money.
    const TMemberCardKind kind = memberCardKindOf(Label37->text());
    // The two figures follow different tests: a count card shows both as uses, while a time card
    // shows its balance as money and only its consumption as uses.
    const bool usesBalance = kind == TMemberCardKind::Count;
    const bool usesConsumed = isCountOrTimeCard(Label37->text());
    DBEditBalance->setText(usesBalance ? balance.toString() : moneyText(balance));
    DBEditConsumed->setText(usesConsumed ? consumed.toString() : moneyText(consumed));
}

// Adapts the captions to the card kind and stores the kind in Label37. The service name appears
// only for count and time cards, and the wording of the balance and consumption captions follows
// the same split as the formats in ShowCounters.
void TfrmMemCardInfo::ShowClass(const QString &kind, const QString &serviceName)
{
    Label37->setText(kind);
    const bool service = isCountOrTimeCard(kind);
    Label38->setVisible(service);
    Label39->setVisible(service);
    Label39->setText(service ? serviceName : QString());
    LabelBalance->setText(memberCardKindOf(kind) == TMemberCardKind::Count ? QStringLiteral("次数：") : QStringLiteral("余额："));
    LabelConsumed->setText(service ? QStringLiteral("累计消费次数：") : QStringLiteral("累计消费金额："));
}

// Runs when the user picks a class, and copies the class's terms into the form. The code kept in
// m_classCode is what BtnOKClick issues the card with.
void TfrmMemCardInfo::DBCBoxMemCardTypeChange()
{
    const std::optional<CardClassDetails> cls = m_dm.CardClassOf(DBCBoxMemCardType->currentText());
    if (!cls)
        return;
    m_classCode = cls->code;
    DBEditFace->setText(moneyText(cls->faceValue));
    DBCheckBoxDiscount->setChecked(cls->allowDiscount);
    DBEditRate->setText(QString::number(cls->discountRate));
    // The end date counts from today: a class valid for 30 days, chosen on 1 March, gives 31
    // March.
    setDateText(DBDateEnd, QDate::currentDate().addDays(cls->validDays).toString(kDateFormat));
    ShowClass(cls->kind, cls->serviceName);
    // The preview starts with the face value as the balance and nothing consumed. It follows
    // ShowClass so that the figures use the format of the new kind.
    ShowCounters(cls->faceValue, money::Money());
}

QString TfrmMemCardInfo::MemberValue(const QString &column) const
{
    // An unknown column gives a null pointer; qobject_cast passes null through, so the function
    // ends at the empty string.
    QWidget *control = MemberControls.value(column);
    if (auto *box = qobject_cast<QLineEdit *>(control))
        return box->text();
    if (auto *list = qobject_cast<QComboBox *>(control))
        return list->currentText();
    if (auto *picker = qobject_cast<QDateEdit *>(control))
        return dateText(picker);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        return memo->toPlainText();
    return {};
}

void TfrmMemCardInfo::SetMemberValue(const QString &column, const QString &text)
{
    QWidget *control = MemberControls.value(column);
    if (auto *box = qobject_cast<QLineEdit *>(control))
        box->setText(text);
    else if (auto *list = qobject_cast<QComboBox *>(control)) {
        // An editable box takes any text. A fixed one can only select a listed entry; other text
        // gives index -1, clears the selection and reads back as empty.
        if (list->isEditable())
            list->setEditText(text);
        else
            list->setCurrentIndex(list->findText(text));
    } else if (auto *picker = qobject_cast<QDateEdit *>(control))
        setDateText(picker, text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->setPlainText(text);
}

// Checks the number and the class, gathers the member's data, then takes one of two paths: an
// existing card is updated, a new one is issued. The form closes only after success, so entries
// survive a refusal.
void TfrmMemCardInfo::BtnOKClick()
{
    const QString number = DBEditCardNo->text().trimmed();
    if (number.isEmpty() || number.size() != 6) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("必须输入会员卡编号或会员卡编号长度为6位!"), ui::Icon::Error);
        DBEditCardNo->setFocus();
        return;
    }
    if (DBCBoxMemCardType->currentText().isEmpty()) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("请选择会员卡类型!"), ui::Icon::Error);
        return;
    }
    MemberDetails member;
    // The values are appended without their names, so they must follow the order of columns().
    for (const QString &column : MemberDetails::columns())
        member.values << MemberValue(column);
    if (!m_newCard) {
        // Saved only over the card and member as this form read them; the box
        // of the administration forms tells of a change made elsewhere.
        if (RunRowSave(this, m_cardNo, [&] {
                // Only these five card fields are sent for an existing card, along with the
                // member's data. Class, face value, points and balance are displayed but not saved
                // from here.
                const CardEdits card{dateText(DBDateEnd), DBEditChecker->text(), dateText(DBDateCheck),
                                     DBMemoState->toPlainText(), amountOf(DBEditPaid)};
                return m_dm.SaveCardDetails(m_cardNo, m_asRead, {card, member});
            }))
            accept();
        return;
    }
    try {
        // Built inside the try block because amountOf throws on text that is no amount, such as
        // "abc", and the catch below then shows the message.
        NewCard card{number, m_classCode, dateText(DBDateIssue), dateText(DBDateEnd), DBEditChecker->text(),
                     dateText(DBDateCheck), DBMemoState->toPlainText(), amountOf(DBEditPaid),
                     amountOf(DBEditDayLimit), member};
        // Each refusal leaves the form open, so that the number, class or amount can be corrected
        // and sent again.
        switch (m_dm.IssueCard(card)) {
        case IssueResult::Issued: accept(); return;
        case IssueResult::CardExists:
            ui::messageBox(this, QStringLiteral("Kestrun娱乐卡管理"),
                           QStringLiteral("会员卡编号已经存在，请输入未被使用的会员卡编号。"), ui::Icon::Error);
            return;
        case IssueResult::ClassMissing:
            ui::messageBox(this, kCaptionKestrun, QStringLiteral("所选会员卡类型不存在，请重新选择会员卡类型!"),
                           ui::Icon::Error);
            return;
        case IssueResult::NumberInvalid:
        case IssueResult::AmountInvalid:
            ui::messageBox(this, kCaptionKestrun, QStringLiteral("会员卡编号或金额不正确，请核对。"), ui::Icon::Error);
            return;
        }
    } catch (const std::exception &) {
        ui::showError(this, ui::currentExceptionText());
    }
}

void TfrmMemCardInfo::BtnCancelClick()
{
    reject();
}

void TfrmMemCardInfo::SetBoxColour(int bgr)
{
    // Base is the palette role Qt uses for the background of a line edit; the tab labels use
    // Window instead and need autoFillBackground for it to show.
    QPalette palette = DBEditCardNo->palette();
    palette.setColor(QPalette::Base, colourOf(bgr));
    DBEditCardNo->setPalette(palette);
}

void TfrmMemCardInfo::TimerTimer()
{
    // Called every 500 ms while the timer runs, so a full cycle between red and the normal colour
    // takes one second. The first key press stops it in eventFilter.
    m_red = !m_red;
    SetBoxColour(m_red ? kRed : kBoxColour);
}

// Writes the card number onto a physical card and then stores that card's serial with the record.
// The order matters, because the serial becomes known only through the write.
void TfrmMemCardInfo::BtnMarkICCardClick()
{
    if (DBCBoxMemCardType->isEnabled()) {
        ui::messageBox(this, QString(), QStringLiteral("编缉状态不能制卡！"), ui::Icon::None);
        return;
    }
    if (DBEditCardNo->text().trimmed().isEmpty()) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("请先输入会员卡编号后，在执行制卡操作。"), ui::Icon::Warning);
        DBEditCardNo->setFocus();
        return;
    }
    std::uint32_t serial = 0;
    const CardReaderSecrets secrets{m_dm.Settings().sectorKey, m_dm.Settings().readerAccessPassword};
    if (WriteCardNo(secrets, m_dm.ReaderType(), m_dm.ReaderPortIndex(), m_dm.ReaderBaud(), true, DBEditCardNo->text(),
                    serial)
        == -1) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("执行制卡失败。"), ui::Icon::Error);
        return;
    }
    // If storing the serial fails, the error takes the place of the success message.
    try {
        m_dm.SetCardSerial(DBEditCardNo->text(), serial);
    } catch (const std::exception &) {
        ui::showError(this, ui::currentExceptionText());
        return;
    }
    ui::messageBox(this, kCaptionKestrun, QStringLiteral("执行制卡成功。"), ui::Icon::Warning);
}

void TfrmMemCardInfo::BtnMCPlusMoneyClick()
{
    try {
        // A false result leaves the displayed figures as they are; only a completed recharge needs
        // a fresh read.
        if (RechargeCard(m_dm, this, m_cardNo.trimmed()))
            ShowStoredAccount();
    } catch (const std::exception &) {
        ui::showError(this, ui::currentExceptionText());
    }
}

// Reads the account figures again after a recharge or a point exchange. It sets only balance,
// consumption and points, so changes typed in the other boxes but not yet saved are kept, which a
// second FormCreate would overwrite. If a record page is open, its list is loaded again too.
void TfrmMemCardInfo::ShowStoredAccount()
{
    const std::optional<CardDetails> card = m_dm.CardDetailsOf(m_cardNo);
    if (!card)
        return;
    ShowCounters(card->balance, card->consumed);
    DBEditPoints->setText(QString::number(card->points));
    if (Notebook->currentIndex() == 3)
        RadioButton4Click();
    else if (Notebook->currentIndex() == 4)
        m_dm.OpenRechargeRecords(dsPluRecord, DBEditCardNo->text());
}

void TfrmMemCardInfo::SpeedButton1Click()
{
    // Text that is blank or no number counts as 0 points here.
    const int points = DBEditPoints->text().trimmed().toInt();
    TfrmInput input(this);
    input.setWindowTitle(QStringLiteral("请输入兑换分数(正数):"));
    input.Label->setText(QStringLiteral("请输入兑换分数(正数):"));
    input.SetupNumber(1, points, points);
    if (input.exec() != QDialog::Accepted)
        return;
    // The entry is checked again after the dialog closes: "12.5" or an empty text does not
    // convert, and the user is told so before anything is exchanged.
    bool whole = false;
    const qint64 n = input.Edit->currentText().trimmed().toLongLong(&whole);
    if (!whole) {
        ui::showError(this, QStringLiteral("“%1”不是有效的整数").arg(input.Edit->currentText()));
        return;
    }
    try {
        // The data module makes the final decision, since the points on screen may have changed in
        // the meantime. Only a completed exchange refreshes the figures.
        switch (m_dm.ExchangePoints(DBEditCardNo->text(), n)) {
        case PointsResult::Exchanged: ShowStoredAccount(); return;
        case PointsResult::AbovePoints:
            ui::messageBox(this, kCaptionKestrun, QStringLiteral("积分兑换失败:超过最大可兑换积分数!!!"), ui::Icon::Error);
            return;
        case PointsResult::PointsInvalid:
            ui::messageBox(this, kCaptionKestrun, QStringLiteral("积分兑换失败:兑换分数必须为正数!!!"), ui::Icon::Error);
            return;
        case PointsResult::NoSuchCard:
            ui::messageBox(this, kCaptionKestrun, QStringLiteral("积分兑换失败:会员卡不存在!!!"), ui::Icon::Error);
            return;
        }
    } catch (const std::exception &) {
        ui::showError(this, ui::currentExceptionText());
    }
}

// Marks the chosen tab, switches the page and loads what that page needs. Records are queried each
// time their page is shown, so returning to a tab brings the list up to date, while pages 0 and 1
// query nothing.
void TfrmMemCardInfo::ShowPage(int page)
{
    const std::pair<QLabel *, int> tabs[] = {{LabelA, 0}, {LabelB, 1}, {LabelE, 3}, {LabelF, 4}};
    for (const auto &[label, tag] : tabs) {
        QPalette palette = label->palette();
        // The colour must go to the Window role, which the labels paint because autoFillBackground
        // is on. Page 1, for example, gives LabelB the box colour and the other three the tab
        // colour.
        palette.setColor(QPalette::Window, colourOf(tag == page ? kBoxColour : kTabColour));
        label->setPalette(palette);
    }
    Notebook->setCurrentIndex(page);
    // The page has already changed at this point, so a failed query shows its message over the new
    // page.
    try {
        if (page == 3)
            RadioButton4Click();
        else if (page == 4)
            m_dm.OpenRechargeRecords(dsPluRecord, DBEditCardNo->text());
    } catch (const std::exception &) {
        ui::showError(this, ui::currentExceptionText());
    }
}

void TfrmMemCardInfo::RadioButton4Click()
{
    // The last argument is true for the history choice and false for the current day's records.
    m_dm.OpenConsumeRecords(dsConsumeRecord, DBEditCardNo->text(), !RadioButton4->isChecked());
}

// Receives events for the number box, its frame, the title frame and the tab labels. Returning
// true consumes the event; whatever is not handled goes on to QDialog.
bool TfrmMemCardInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBEditCardNo && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Any key ends the hint; of the keys that type, only digits, backspace, Enter and space pass.
        PanelHint->hide();
        Timer->stop();
        SetBoxColour(kBoxColour);
        const QString text = key->text();
        // Keys such as the arrows carry no printable text and count as not typing, so they pass.
        // The test below 128 matters because isDigit also accepts digits of other scripts, such as
        // the full-width "５".
        const bool types = !text.isEmpty() && text.at(0).isPrint();
        const bool passes = !types || (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128)
                            || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return
                            || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // True swallows the key: "a" never reaches the box, while "7" does. A space passes, and
        // BtnOKClick trims it from the ends.
        return !passes;
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == Shape99) { // Shape99MouseDown
            // The frame surrounds the number box with a margin of 4 pixels; a press on that margin
            // puts the cursor in the box.
            DBEditCardNo->setFocus(Qt::MouseFocusReason);
            return true;
        }
        if (watched == Shape5) {
            // windowHandle is null until the native window exists. startSystemMove hands the drag
            // to the window system, so no mouse moves need tracking here.
            if (QWindow *window = windowHandle())
                window->startSystemMove();
            return true;
        }
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->property("tag").isValid()) {
            // A disabled tab, such as the two record tabs of a new card, consumes the click
            // without changing the page.
            if (label->isEnabled())
                ShowPage(label->property("tag").toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tillora
