/*
 * Dialog for the operators: a list on the left, and on the right the current row's name, password,
 * picture and rights. RowBinding carries the code, name, enabled flag and rights boxes. Password
 * and picture are handled apart: the password box starts empty for each row and counts only once
 * typed in, and the picture is compared with the stored one when the form is confirmed.
 * BtnSaveClick joins all three for TDMod::SaveOperator, and ShowRow returns the form to the stored
 * row.
 */
#include "TfrmOperUserSet.h"
#include "AdminForms.h"
#include "AdminRules.h"
#include "Captions.h"
#include "DataGrid.h"
#include "RowBinding.h"
#include "TDMod.h"
#include "patronvault/Operators.h"
#include "ui/Application.h"
#include "ui/GuardedHandler.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tillora {

namespace {

const QString kCode = QStringLiteral("员工代码");
const QString kAvatar = QStringLiteral("头像代码");

// The picture the picker shows for the current row (the first for none or
// for a code without a picture).
int ShownAvatar(const db::Dataset &ds)
{
    const int avatar = ds.isEmpty() ? 0 : ds.asInteger(kAvatar);
    // Keeps the index inside the picker's entries: a stored -1 shows picture 0.
    return avatar >= 0 && avatar < TfrmOperUserSet::kAvatarCount ? avatar : 0;
}

// Captions and control names of the rights boxes, in the order of the rights columns.
struct RightBox {
    const char *name;
    const char *caption;
};
// Matched to operatorRightsColumns() by position alone. A column added or moved there needs the
// same change here, or a caption would switch a different right.
constexpr RightBox kRightBoxes[] = {
    {"DBCheckBox10", "启用允许销售"},       {"DBCheckBox11", "启用允许会员业务"},
    {"DBCheckBox12", "启用允许会员卡充值"}, {"DBCheckBox1", "启用允许营业汇总"},
    {"DBCheckBox3", "启用允许采购入库"},    {"DBCheckBox4", "启用允许退货出库"},
    {"DBCheckBox5", "启用允许报损出库"},    {"DBCheckBox6", "启用允许期初盘点"},
    {"DBCheckBox16", "启用允许期间盘点"},   {"DBCheckBox7", "启用允许期末盘点"},
    {"DBCheckBox8", "启用允许输入卡号"},    {"DBCheckBox9", "启用允许制卡"},
    {"DBCheckBox13", "启用允许修改会员卡资料"}, {"DBCheckBox14", "启用允许会员卡快捷扣款"},
    {"DBCheckBox15", "启用允许发送促销短信"},
};

// Avatar picture i: a 48 × 48 head-and-shoulders figure on a colour of its own.
QPixmap avatarPicture(int index)
{
    QPixmap picture(48, 48);
    // Multiplying before dividing spreads the hues evenly over the circle; index / kAvatarCount
    // alone would be 0 for each picture. As index stays below the count, the hue stays below 360,
    // as fromHsv requires.
    picture.fill(QColor::fromHsv(index * 360 / TfrmOperUserSet::kAvatarCount, 90, 230));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(index * 360 / TfrmOperUserSet::kAvatarCount, 160, 120));
    painter.drawEllipse(QRect(15, 6, 18, 18));
    // Reaches down to 28 + 24 = 52, past the 48-pixel edge, so the lower round corners are cut off
    // and the shoulders end straight.
    painter.drawRoundedRect(QRect(8, 28, 32, 24), 10, 10);
    return picture;
}

} // namespace

TfrmOperUserSet::TfrmOperUserSet(TDMod &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_dm(dm)
    , m_binding(new RowBinding(this))
{
    setWindowTitle(QStringLiteral("收银员管理"));
    m_dm.OpenOperators();

    DBAdvStringGrid1 = new DataGrid(&m_dm.ADOTableOperUserSet, this);
    DBAdvStringGrid1->source()->setColumns({{QStringLiteral("员工姓名"), QStringLiteral("员工姓名"), {}, {}},
                                            {kCode, QStringLiteral("员工代码"), {}, {}}});
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setReadOnly(true);
    DBEdit2 = new QLineEdit(this);
    DBEdit3 = new QLineEdit(this);
    DBEdit3->setEchoMode(QLineEdit::Password);
    // Goes with the hint of 12 characters beside the box.
    DBEdit3->setMaxLength(12);
    DBCheckBox2 = new QCheckBox(QStringLiteral("启用状态"), this);
    DBCheckBox2->setStyleSheet(QStringLiteral("color: red;"));
    ImagePicker = new QComboBox(this);
    ImagePicker->setIconSize(QSize(48, 48));
    // Entries are added in order of their number, so the picker's index is itself the avatar code
    // that gets stored.
    for (int i = 0; i < kAvatarCount; ++i)
        ImagePicker->addItem(QIcon(avatarPicture(i)), QString::number(i));

    PanelSY = new QGroupBox(QStringLiteral("操作权限定义："), this);
    auto *rights = new QGridLayout(PanelSY);
    const QStringList &columns = patronvault::operatorRightsColumns();
    for (int i = 0; i < columns.size(); ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(kRightBoxes[i].caption), PanelSY);
        box->setObjectName(QString::fromLatin1(kRightBoxes[i].name));
        // Three boxes to a row: the box with i = 7 goes to row 2, column 1.
        rights->addWidget(box, i / 3, i % 3);
        m_binding->bind(box, columns.at(i));
        RightsBoxes << box;
    }

    m_binding->bind(DBEdit1, kCode);
    m_binding->bind(DBEdit2, QStringLiteral("员工姓名"));
    m_binding->bind(DBCheckBox2, QStringLiteral("启用状态"));
    connect(m_binding, &RowBinding::edited, this, &TfrmOperUserSet::RowEdited);
    // Not bound, so that the password never gets into values(). textEdited comes from typing only,
    // which lets ShowRow and BitBtn1Click clear the box without marking a password as typed.
    ui::connectGuarded(DBEdit3, &QLineEdit::textEdited, this, [this] {
        m_passwordTyped = true;
        RowEdited();
    });

    BitBtn1 = new QPushButton(QStringLiteral("添加(&A)"), this);
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn2 = new QPushButton(QStringLiteral("删除(&D)"), this);
    BitBtn3 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn3->setDefault(true);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfrmOperUserSet::BitBtn1Click);
    ui::connectGuarded(BtnSave, &QPushButton::clicked, this, &TfrmOperUserSet::BtnSaveClick);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TfrmOperUserSet::BitBtn2Click);
    // Goes to BitBtn3Click instead of accept, because a changed picture has to be saved before
    // closing.
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TfrmOperUserSet::BitBtn3Click);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("员工代码："), DBEdit1);
    fields->addRow(QStringLiteral("姓名："), DBEdit2);
    auto *password = new QHBoxLayout;
    password->addWidget(DBEdit3);
    password->addWidget(new QLabel(QStringLiteral("( 最多允许 12位 字符 )"), this));
    fields->addRow(QStringLiteral("登陆密码："), password);
    fields->addRow(QString(), DBCheckBox2);
    fields->addRow(QString(), ImagePicker);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BtnSave, BitBtn2, BitBtn3})
        buttons->addWidget(b);
    auto *rightSide = new QVBoxLayout;
    rightSide->addLayout(fields);
    rightSide->addWidget(PanelSY);
    rightSide->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(DBAdvStringGrid1, 1);
    layout->addLayout(rightSide, 2);
    resize(760, 480);

    connect(&m_dm.ADOTableOperUserSet, &db::Dataset::currentChanged, this, &TfrmOperUserSet::ShowRow);
    connect(&m_dm.ADOTableOperUserSet, &db::Dataset::dataReset, this, &TfrmOperUserSet::ShowRow);
    ShowRow();
}

// Brings all boxes back to the stored row, including the two parts outside the binding. It leaves
// a row being edited alone, or a signal from the data set would wipe the typed password.
void TfrmOperUserSet::ShowRow()
{
    const db::Dataset &ds = m_dm.ADOTableOperUserSet;
    if (IsEditing(ds))
        return;
    m_binding->load(ds);
    DBEdit3->clear(); // the stored password is never shown
    // Reset together with the box; otherwise the next save would hand over an empty text as the
    // new password of this row.
    m_passwordTyped = false;
    ImagePicker->setCurrentIndex(ShownAvatar(ds));
    DBAdvStringGrid1->setEnabled(true);
}

// Called for the bound boxes and for typing in the password box. The picture picker is not
// connected to it, so choosing a picture does not lock the list.
void TfrmOperUserSet::RowEdited()
{
    const db::Dataset &ds = m_dm.ADOTableOperUserSet;
    if (!ds.isOpen() || (ds.isEmpty() && !IsEditing(ds)))
        return; // an operator is added first
    m_dm.EditRow(m_dm.ADOTableOperUserSet);
    // The list moves only over saved rows.
    DBAdvStringGrid1->setEnabled(false);
}

void TfrmOperUserSet::BitBtn1Click()
{
    db::Dataset &ds = m_dm.ADOTableOperUserSet;
    // A pending operator is saved first; if that is refused, the form stays on it.
    if (IsEditing(ds) && !BtnSaveClick())
        return;
    // Continues from the last row, which must hold the highest code: "000041" gives "000042", an
    // empty list "000001", and "999999" brings up the limit box.
    const std::optional<QString> code = NextCode(
        this, [&] { return NextOperatorCode(ds.isEmpty() ? QString() : ds.valueAt(ds.recordCount() - 1, kCode).toString()); },
        {kCaptionKestrun, QStringLiteral("员工代码已到最大值999999，不能继续添加！"), ui::Icon::Error});
    if (!code)
        return;
    // Disabled first: a list that has the focus would move its cursor (and post the new row).
    DBAdvStringGrid1->setEnabled(false);
    // The new operator takes the picture that is selected at this moment.
    m_dm.AppendOperator(*code, ImagePicker->currentIndex());
    m_binding->load(ds);
    // ShowRow does not act on a row being inserted, so the password box and its flag are reset
    // here too. Without this a password typed for the previous operator could pass to the new one.
    DBEdit3->clear();
    m_passwordTyped = false;
    DBEdit2->setFocus();
}

// Also works on a row that is not in edit state, which BitBtn3Click needs when only the picture
// was changed.
bool TfrmOperUserSet::BtnSaveClick()
{
    db::Dataset &ds = m_dm.ADOTableOperUserSet;
    if (!ds.isOpen() || (ds.isEmpty() && !IsEditing(ds)))
        return false;
    QVariantMap values = m_binding->values();
    // Written on every save, as the picker is not bound. For a stored code without a picture this
    // replaces it by the index shown.
    values.insert(kAvatar, ImagePicker->currentIndex());
    // nullopt says that the box was not touched. A box typed in and emptied again still hands over
    // a text, the empty one, so the two cases stay distinct for SaveOperator.
    const std::optional<QString> password = m_passwordTyped ? std::optional(DBEdit3->text()) : std::nullopt;
    if (!RunRowSave(this, DBEdit1->text(), [&] { return m_dm.SaveOperator(values, password); }))
        return false;
    ShowRow();
    return true;
}

void TfrmOperUserSet::BitBtn2Click()
{
    ui::runGuarded([&] { m_dm.DeleteRow(m_dm.ADOTableOperUserSet); }, this);
    // Also after a failed deletion, to show whichever row is current now.
    ShowRow();
}

void TfrmOperUserSet::BitBtn3Click()
{
    // Saves as "保存(&S)" does what was changed (the avatar is not part of the
    // edit state); a row left as stored is not written again, so a change
    // that another workstation made meanwhile stays and the form closes.
    const db::Dataset &ds = m_dm.ADOTableOperUserSet;
    // Compared with the picture shown, not with the raw code: a stored -1 appears as picture 0,
    // and leaving it there is no change.
    const bool avatarChanged = !ds.isEmpty() && ImagePicker->currentIndex() != ShownAvatar(ds);
    if ((IsEditing(ds) || avatarChanged) && !BtnSaveClick())
        return;
    // After a successful save the row is normally no longer in edit state, so done closes without
    // asking.
    accept();
}

// Other ways of closing come straight here, so a row in edit state is asked about; returning early
// keeps the form open.
void TfrmOperUserSet::done(int result)
{
    ui::runGuarded([&] {
        if (!MayCloseOverRow(this, m_dm, m_dm.ADOTableOperUserSet, [this] { return BtnSaveClick(); }))
            return;
        QDialog::done(result);
    });
}

} // namespace tillora
