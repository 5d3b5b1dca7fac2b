/*
 * Maintains the member card classes: a grid of rows on one side and edit boxes for the current row
 * on the other. ShowRow copies the row into the boxes, and a change by the operator calls
 * BeginEdit. SaveRow checks the boxes and posts them through the base class. Adding a class
 * appends a row with defaults that still has to be saved. The card kind decides whether the
 * service or the discount inputs are enabled, and count cards have a further window for their
 * recharge packages.
 */
#include "TfrmMemberCardClass.h"
#include "CardAccountRules.h"
#include "Captions.h"
#include "DataGrid.h"
#include "GridColumn.h"
#include "TDMod.h"
#include "TfrmServiceCharge.h"
#include "../sales/MemberCardKinds.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tillora {

namespace {

// The order here is the order of the kind box, and ShowRow finds a row's entry by its position in
// this list. The texts come from memberCardKindText so that they match what BitBtn1Click writes
// into a new row.
const QStringList kKinds = {memberCardKindText(TMemberCardKind::StoredValue), memberCardKindText(TMemberCardKind::Count),
                            memberCardKindText(TMemberCardKind::Discount), memberCardKindText(TMemberCardKind::Points),
                            memberCardKindText(TMemberCardKind::TimeLimited)};

} // namespace

TfrmMemberCardClass::TfrmMemberCardClass(TDMod &dm, QWidget *owner)
    : RowSettingDialog(dm, dm.ADOTableMemberCardClass, owner)
    , m_dm(dm)
{
    setWindowTitle(QStringLiteral("会员卡类别设置"));

    DBAdvStringGrid1 = new DataGrid(&dm.ADOTableMemberCardClass, this);
    DBAdvStringGrid1->source()->setColumns(
        {GridColumn(QStringLiteral("类别代码"), QStringLiteral("代码")),
         GridColumn(QStringLiteral("类别名称"), QStringLiteral("名称"))});
    DBEdit1 = new QLineEdit(this);
    // The code is assigned by BitBtn1Click and serves as the key in SaveRow, so it cannot be typed
    // over.
    DBEdit1->setReadOnly(true);
    DBEdit2 = new QLineEdit(this);
    DBComboBox1 = new QComboBox(this);
    DBComboBox1->addItems(kKinds);
    DBEdit4 = new QLineEdit(this);
    DBCheckBox5 = new QCheckBox(QStringLiteral("启用允许打折率："), this);
    DBEdit17 = new QLineEdit(this);
    LabelService = new QLabel(QStringLiteral("服务名称："), this);
    DBLookupComboBox4 = new QComboBox(this);
    DBEdit3 = new QLineEdit(this);
    DBEdit3->hide();
    BitBtn1 = new QPushButton(QStringLiteral("添加(&A)"), this);
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn2 = new QPushButton(QStringLiteral("删除(&D)"), this);
    BitBtn4 = new QPushButton(QStringLiteral("会员卡计次充值设置"), this);
    BitBtn3 = new QPushButton(QStringLiteral("确定"), this);

    auto *form = new QFormLayout;
    auto withUnit = [this](QWidget *box, const QString &unit) {
        auto *row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(new QLabel(unit, this));
        return row;
    };
    form->addRow(QStringLiteral("会员卡类别代码："), withUnit(DBEdit1, QStringLiteral("2位")));
    form->addRow(QStringLiteral("会员卡类别名称："), DBEdit2);
    form->addRow(QStringLiteral("会员卡类型："), DBComboBox1);
    form->addRow(QStringLiteral("有效天数："), withUnit(DBEdit4, QStringLiteral("天")));
    form->addRow(DBCheckBox5, withUnit(DBEdit17, QStringLiteral("%")));
    form->addRow(LabelService, DBLookupComboBox4);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BtnSave, BitBtn2, BitBtn4, BitBtn3})
        buttons->addWidget(b);
    auto *top = new QHBoxLayout;
    top->addWidget(DBAdvStringGrid1);
    top->addLayout(form);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfrmMemberCardClass::BitBtn1Click);
    ui::connectGuarded(BtnSave, &QPushButton::clicked, this, [this] { SaveRow(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TfrmMemberCardClass::DeleteRow);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TfrmMemberCardClass::BitBtn4Click);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // activated is emitted for a choice by the operator, not for setCurrentIndex. ShowRow can
    // therefore fill the box without putting the row into edit state.
    ui::connectGuarded(DBComboBox1, &QComboBox::activated, this, [this] {
        BeginEdit();
        DBComboBox1Change();
    });
    // textEdited follows the same rule: typing starts an edit, setText from ShowRow does not.
    for (QLineEdit *box : {DBEdit2, DBEdit4, DBEdit17})
        ui::connectGuarded(box, &QLineEdit::textEdited, this, &TfrmMemberCardClass::BeginEdit);
    ui::connectGuarded(DBCheckBox5, &QCheckBox::clicked, this, &TfrmMemberCardClass::BeginEdit);
    ui::connectGuarded(DBLookupComboBox4, &QComboBox::activated, this, &TfrmMemberCardClass::BeginEdit);
    SetGrid(DBAdvStringGrid1);
    // Lets eventFilter see when the name box loses focus, which is where an empty name is refused.
    DBEdit2->installEventFilter(this);

    FormCreate();
}

// The service list has to be filled before ShowRow, which looks up the row's service code in it.
void TfrmMemberCardClass::FormCreate()
{
    m_dm.OpenServices();
    // The blank entry sits at index 0 and carries an empty code. It stands for "no service", and
    // ShowRow falls back to it.
    DBLookupComboBox4->addItem(QString(), QString());
    const db::Dataset &services = m_dm.ADOQueryServices;
    for (int row = 0; row < services.recordCount(); ++row)
        DBLookupComboBox4->addItem(services.valueAt(row, QStringLiteral("菜品名称")).toString(),
                                   services.valueAt(row, QStringLiteral("菜品代码")).toString());
    m_dm.OpenCardClasses();
    ShowRow();
    // The service list starts disabled and the discount enabled, whatever the first row's kind.
    LabelService->setEnabled(false);
    DBLookupComboBox4->setEnabled(false);
    DBCheckBox5->setEnabled(true);
    DBEdit17->setEnabled(true);
}

// Fills the boxes from the current row, or clears them when there is none. m_showing is up
// meanwhile, marking the changes as coming from the row and not from the operator.
void TfrmMemberCardClass::ShowRow()
{
    const db::Dataset &ds = m_rows;
    m_showing = true;
    const bool row = HasRow();
    DBEdit1->setText(row ? ds.asString(QStringLiteral("类别代码")) : QString());
    DBEdit2->setText(row ? ds.asString(QStringLiteral("类别名称")) : QString());
    // The stored kind is trimmed before the lookup. A text that is not in the list gives -1, which
    // leaves the box without a selection.
    DBComboBox1->setCurrentIndex(row ? kKinds.indexOf(ds.asString(QStringLiteral("会员卡类型")).trimmed()) : -1);
    DBEdit4->setText(row ? ds.asString(QStringLiteral("有效天数")) : QString());
    DBCheckBox5->setChecked(row && ds.asInteger(QStringLiteral("启用允许打折")) == 1);
    DBEdit17->setText(row ? ds.asString(QStringLiteral("折扣率")) : QString());
    // findData returns -1 for a code that is not in the list, and max turns that into 0, the blank
    // entry.
    DBLookupComboBox4->setCurrentIndex(
        row ? std::max(0, DBLookupComboBox4->findData(ds.asString(QStringLiteral("服务代码")))) : 0);
    DBEdit3->setText(row ? ds.asMoney(QStringLiteral("面值金额")).toString() : QString());
    m_showing = false;
}

// Works out the next free code, appends a row with default values and shows it. Nothing is posted
// here; the row stays in insert state until SaveRow.
void TfrmMemberCardClass::BitBtn1Click()
{
    BitBtn2->setEnabled(false);
    BitBtn1->setEnabled(false);
    DBEdit2->setFocus();
    std::optional<QString> code;
    try {
        code = NextCardClassCode(m_dm.HighestCardClassCode());
    } catch (const std::exception &) {
        ui::showError(this, ui::currentExceptionText());
        return;
    }
    // An empty result means the two-digit codes are used up, so no row is appended.
    if (!code) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("会员卡分类代码已经达到99，不能再增加分类"), ui::Icon::None);
        return;
    }
    db::Dataset &ds = m_rows;
    // An edit still open on another row is dropped, not saved, before the new row is added.
    if (ds.state() == db::Dataset::State::Edit)
        m_dm.CancelRow(ds);
    ds.append();
    ds.setFieldValue(QStringLiteral("类别代码"), *code);
    // The defaults describe a stored-value card valid for 30 days. A rate of 100 percent means
    // full price, and the flags start at 0, so no discount or waiver applies until it is set.
    ds.setFieldValue(QStringLiteral("会员卡类型"), memberCardKindText(TMemberCardKind::StoredValue));
    ds.setFieldValue(QStringLiteral("最大透支金额"), money::Money().toVariant());
    ds.setFieldValue(QStringLiteral("有效天数"), 30);
    ds.setFieldValue(QStringLiteral("面值金额"), money::Money().toVariant());
    ds.setFieldValue(QStringLiteral("折扣率"), 100);
    for (const char *flag : {"启用允许打折", "启用免房台费", "启用免节目费", "启用免服务费", "启用免最低消费"})
        ds.setFieldValue(QString::fromUtf8(flag), 0);
    // Keeps the operator from moving to another row while the new one is unsaved.
    DBAdvStringGrid1->setEnabled(false);
    ShowRow();
}

// Returns false when a check or the post fails, and true when the row is saved or there was
// nothing to save. The checks come before PostRow, so a refused value never reaches the dataset.
bool TfrmMemberCardClass::SaveRow()
{
    if (isCountOrTimeCard(DBComboBox1->currentText()) && DBLookupComboBox4->currentData().toString().isEmpty()) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("计次卡或限时卡的服务名称不能为空!!!"), ui::Icon::None);
        return false;
    }
    // An empty table with no edit open has nothing to post, and its blank day and rate boxes would
    // fail the checks below.
    if (!Editing() && m_rows.isEmpty())
        return true;
    const std::optional<int> days = ValidDaysOf(DBEdit4->text());
    if (!days) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("有效天数必须是大于0的整数!!!"), ui::Icon::None);
        DBEdit4->setFocus();
        return false;
    }
    // Checked for each kind of card, even when the rate box is disabled, because the rate is
    // written in any case.
    const std::optional<int> rate = DiscountRateOf(DBEdit17->text());
    if (!rate) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("折扣率必须是1到100之间的整数!!!"), ui::Icon::None);
        DBEdit17->setFocus();
        return false;
    }
    // The lambda refers to local values of this function, so PostRow has to call it before
    // returning and must not keep it.
    const bool saved = PostRow(DBEdit1->text(), [&] {
        // An empty code is written as a null value rather than as an empty string.
        const QString service = DBLookupComboBox4->currentData().toString();
        return QVariantMap{{QStringLiteral("类别名称"), DBEdit2->text()},
                           {QStringLiteral("会员卡类型"), DBComboBox1->currentText()},
                           {QStringLiteral("有效天数"), *days},
                           {QStringLiteral("启用允许打折"), DBCheckBox5->isChecked() ? 1 : 0},
                           {QStringLiteral("折扣率"), *rate},
                           {QStringLiteral("服务代码"), service.isEmpty() ? QVariant() : QVariant(service)}};
    });
    if (!saved)
        return false;
    // Undoes the lock that BitBtn1Click put on adding and deleting.
    BitBtn2->setEnabled(true);
    BitBtn1->setEnabled(true);
    return true;
}

// Count and time-limited cards are tied to a service and take no discount; the other kinds are the
// reverse. Disabling an input does not clear it, so its value is still saved.
void TfrmMemberCardClass::DBComboBox1Change()
{
    const bool service = isCountOrTimeCard(DBComboBox1->currentText());
    LabelService->setEnabled(service);
    DBLookupComboBox4->setEnabled(service);
    DBCheckBox5->setEnabled(!service);
    DBEdit17->setEnabled(!service);
}

// A class in insert state is refused because it has not been saved yet. The kind is read from the
// box, not the row, and time-limited cards are turned away although they also need a service.
void TfrmMemberCardClass::BitBtn4Click()
{
    if (m_rows.state() == db::Dataset::State::Insert) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("请先保存,再进行服务计次充值设置!!!"), ui::Icon::None);
        return;
    }
    if (memberCardKindOf(DBComboBox1->currentText()) != TMemberCardKind::Count) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("非计次卡,不能进行服务计次充值设置!!!"), ui::Icon::None);
        return;
    }
    TfrmServiceCharge packages(m_dm, this, DBEdit2->text(), DBEdit1->text());
    packages.exec();
}

bool TfrmMemberCardClass::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBEdit2 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Other reasons, such as switching to another window or opening a popup menu, do not count
        // as leaving the box, so they bring no message.
        const bool leftByOperator = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                    || reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason;
        // Refused once the focus has moved: a box opened while it moves would
        // run its own event loop in the middle of the move.
        if (leftByOperator)
            QTimer::singleShot(0, this, [this] {
                // Not while a window the click opened is up, nor when the name is back.
                const QWidget *modal = QApplication::activeModalWidget();
                // The dialog may have been closed by the very click that moved the focus, so
                // visibility is checked first.
                if (!isVisible() || !DBEdit2->text().isEmpty() || DBEdit2->hasFocus() || (modal && modal != this))
                    return;
                ui::messageBox(this, kCaptionKestrun, QStringLiteral("会员卡类别名称不能为空!!!"), ui::Icon::None);
                DBEdit2->setFocus();
            });
    }
    // The event is passed on in each case; the filter just watches, and the box handles its loss
    // of focus as usual.
    return QDialog::eventFilter(watched, event);
}

} // namespace tillora
