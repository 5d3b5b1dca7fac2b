/*
 * Dialog for the items of a menu: categories on the left, their items on the right, and boxes for
 * the current item below. Typing in a box goes through RowBinding::edited to RowEdited, which puts
 * the row into edit state and locks both lists. The boxes hold the typed values until BtnSaveClick
 * checks them and passes them to TDMod::SaveRow. ShowRow then reloads the boxes and frees the
 * lists. Closing by any button or key ends in done, which asks about a row still being edited.
 */
#include "TfrmMenuSet.h"
#include "AdminForms.h"
#include "AdminRules.h"
#include "Captions.h"
#include "DataGrid.h"
#include "PinyinInitials.h"
#include "RowBinding.h"
#include "TDMod.h"
#include "ui/Application.h"
#include "ui/GuardedHandler.h"
#include "ui/SelectAllOnFocus.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tillora {

namespace {

const QString kCode = QStringLiteral("菜品代码");

} // namespace

TfrmMenuSet::TfrmMenuSet(TDMod &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_dm(dm)
    , m_binding(new RowBinding(this))
{
    setWindowTitle(QStringLiteral("商品设置"));
    // Opened before the grids and the first ShowRow below, which read these data sets.
    m_dm.OpenMenus();

    DBAdvStringGrid1 = new DataGrid(&m_dm.ADOQueryMenuType, this);
    DBAdvStringGrid1->source()->setColumns({{QStringLiteral("菜类代码"), QStringLiteral("代码"), {}, {}},
                                            {QStringLiteral("菜类名称"), QStringLiteral("名称"), {}, {}}});
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    DBAdvStringGrid2 = new DataGrid(&m_dm.ADOQueryMenu, this);
    // Each column gives the field name, the heading, a number format and an alignment; the heading
    // may differ from the field name.
    QList<db::DatasetModel::Column> columns = {{QStringLiteral("菜类代码"), QStringLiteral("商品类型"), {}, {}},
                                               {kCode, QStringLiteral("商品代码"), {}, {}},
                                               {QStringLiteral("菜品名称"), QStringLiteral("商品名称"), {}, {}},
                                               {QStringLiteral("单位"), QStringLiteral("单位"), {}, {}}};
    for (const char *money : {"成本", "成本价", "单价1", "单价2", "单价3", "会员单价"})
        columns.append({QString::fromUtf8(money), QString::fromUtf8(money), QStringLiteral("0.00"), right});
    for (const char *flag : {"启用允许打折", "启用允许赠送", "启用状态"})
        columns.append({QString::fromUtf8(flag), QString::fromUtf8(flag), {}, Qt::AlignCenter});
    DBAdvStringGrid2->source()->setColumns(columns);

    DBEdit2 = new QLineEdit(this);
    // The code is made by BitBtn2Click from category and sequence, so it is shown but not typed.
    DBEdit2->setReadOnly(true);
    DBEditMenuName = new QLineEdit(this);
    DBEdit3 = new QLineEdit(this);
    DBComboBox1 = new QComboBox(this);
    // Editable, so a unit outside this list can be typed, and one already stored is still shown by
    // RowBinding::load.
    DBComboBox1->setEditable(true);
    DBComboBox1->addItems({"瓶", "张", "支", "次", "套", "盒", "个"});
    DBEdit1 = new QLineEdit(this);
    DBEdit7 = new QLineEdit(this);
    DBEdit8 = new QLineEdit(this);
    DBEdit4 = new QLineEdit(this);
    DBEdit5 = new QLineEdit(this);
    DBEdit6 = new QLineEdit(this);
    DBCheckBox4 = new QCheckBox(QStringLiteral("启用此商品"), this);
    DBCheckBox5 = new QCheckBox(QStringLiteral("允许【赠送】"), this);
    DBCheckBox1 = new QCheckBox(QStringLiteral("允许【打折】"), this);

    m_binding->bind(DBEdit2, kCode);
    m_binding->bind(DBEditMenuName, QStringLiteral("菜品名称"));
    m_binding->bind(DBEdit3, QStringLiteral("拼音"));
    m_binding->bind(DBComboBox1, QStringLiteral("单位"));
    // Blank::Null makes an emptied price box store null instead of an empty text; AmountError lets
    // blanks through for the same boxes.
    m_binding->bind(DBEdit1, QStringLiteral("单价1"), RowBinding::Blank::Null);
    m_binding->bind(DBEdit7, QStringLiteral("单价2"), RowBinding::Blank::Null);
    m_binding->bind(DBEdit8, QStringLiteral("单价3"), RowBinding::Blank::Null);
    m_binding->bind(DBEdit4, QStringLiteral("会员单价"), RowBinding::Blank::Null);
    m_binding->bind(DBEdit5, QStringLiteral("提成金额"), RowBinding::Blank::Null);
    for (QLineEdit *amount : {DBEdit1, DBEdit7, DBEdit8, DBEdit4, DBEdit5, DBEdit6})
        ui::selectAllOnFocus(amount); // an amount typed replaces the one shown
    m_binding->bind(DBEdit6, QStringLiteral("成本"), RowBinding::Blank::Null);
    m_binding->bind(DBCheckBox4, QStringLiteral("启用状态"));
    m_binding->bind(DBCheckBox5, QStringLiteral("启用允许赠送"));
    m_binding->bind(DBCheckBox1, QStringLiteral("启用允许打折"));
    connect(m_binding, &RowBinding::edited, this, &TfrmMenuSet::RowEdited);
    // Must be connected after the binding: Qt calls slots in the order they were connected, and
    // MenuNameChanged looks for the edit state that RowEdited has asked for on the same keystroke.
    ui::connectGuarded(DBEditMenuName, &QLineEdit::textEdited, this, &TfrmMenuSet::MenuNameChanged);
    ui::connectGuarded(DBEdit1, &QLineEdit::textEdited, this, &TfrmMenuSet::Price1Changed);

    BitBtn2 = new QPushButton(QStringLiteral("添加(&A)"), this);
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn4 = new QPushButton(QStringLiteral("删除(&D)"), this);
    BitBtn1 = new QPushButton(QStringLiteral("关闭"), this);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TfrmMenuSet::BitBtn2Click);
    ui::connectGuarded(BtnSave, &QPushButton::clicked, this, &TfrmMenuSet::BtnSaveClick);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TfrmMenuSet::BitBtn4Click);
    // reject runs into done, so this button too passes the question about unsaved changes.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    // Each field takes two grid columns, label then box: add(3, 1, …) puts the label in column 2
    // and the box in column 3 of row 3.
    const auto add = [&](int row, int column, const QString &label, QWidget *w) {
        fields->addWidget(new QLabel(label, this), row, column * 2);
        fields->addWidget(w, row, column * 2 + 1);
    };
    add(0, 0, QStringLiteral("商品代码："), DBEdit2);
    // Stands in column 2, where a second field's label would go; row 0 has only one field.
    fields->addWidget(new QLabel(QStringLiteral("4位"), this), 0, 2);
    add(1, 0, QStringLiteral("商品名称："), DBEditMenuName);
    add(1, 1, QStringLiteral("拼音："), DBEdit3);
    add(2, 0, QStringLiteral("单位："), DBComboBox1);
    add(3, 0, QStringLiteral("单价1："), DBEdit1);
    add(3, 1, QStringLiteral("单价2："), DBEdit7);
    add(4, 0, QStringLiteral("单价3："), DBEdit8);
    add(4, 1, QStringLiteral("会员单价："), DBEdit4);
    add(5, 0, QStringLiteral("提成金额："), DBEdit5);
    add(5, 1, QStringLiteral("成本："), DBEdit6);
    auto *flags = new QHBoxLayout;
    for (QCheckBox *b : {DBCheckBox4, DBCheckBox5, DBCheckBox1})
        flags->addWidget(b);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn2, BtnSave, BitBtn4, BitBtn1})
        buttons->addWidget(b);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("商品类别列表"), this));
    left->addWidget(DBAdvStringGrid1, 1);
    auto *rightSide = new QVBoxLayout;
    rightSide->addWidget(DBAdvStringGrid2, 1);
    rightSide->addLayout(fields);
    rightSide->addLayout(flags);
    rightSide->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(rightSide, 3);
    setFixedSize(800, 600);

    // Both signals are needed: one follows the cursor to another item, the other a reload of the
    // whole item list.
    connect(&m_dm.ADOQueryMenu, &db::Dataset::currentChanged, this, &TfrmMenuSet::ShowRow);
    connect(&m_dm.ADOQueryMenu, &db::Dataset::dataReset, this, &TfrmMenuSet::ShowRow);
    // Fills the boxes for the row that is current at opening, which gave no signal to these
    // connections.
    ShowRow();
}

void TfrmMenuSet::SetEditing(bool editing)
{
    // The lists move only over saved rows.
    DBAdvStringGrid1->setEnabled(!editing);
    DBAdvStringGrid2->setEnabled(!editing);
}

// Runs on cursor moves, on reloads and after saving or deleting. During an edit it returns at
// once, since loading the stored row would overwrite what the user has typed.
void TfrmMenuSet::ShowRow()
{
    const db::Dataset &ds = m_dm.ADOQueryMenu;
    if (IsEditing(ds))
        return;
    m_binding->load(ds);
    SetEditing(false);
}

// Called on every change in a bound box, so it also runs when the row is already in edit state.
void TfrmMenuSet::RowEdited()
{
    // An empty data set still counts as editable while its first row is being inserted, hence the
    // second test.
    if (!m_dm.ADOQueryMenu.isOpen() || (m_dm.ADOQueryMenu.isEmpty() && !IsEditing(m_dm.ADOQueryMenu)))
        return; // nothing to edit: an item is added first
    m_dm.EditRow(m_dm.ADOQueryMenu);
    SetEditing(true);
}

// The initials follow the name on each keystroke and replace what the 拼音 box held. They reach the
// row only on saving, through values().
void TfrmMenuSet::MenuNameChanged()
{
    if (IsEditing(m_dm.ADOQueryMenu))
        DBEdit3->setText(PinyinInitials(DBEditMenuName->text()));
}

// While a new item is entered, price 1 is copied to prices 2 and 3 as it is typed; typing "12.5"
// leaves all three at 12.5. On a stored item the other prices stay as they are, because they may
// differ on purpose.
void TfrmMenuSet::Price1Changed()
{
    if (m_dm.ADOQueryMenu.state() != db::Dataset::State::Insert)
        return;
    DBEdit7->setText(DBEdit1->text());
    DBEdit8->setText(DBEdit1->text());
}

// Starts a new item in the current category. A row still being edited is saved first, and if that
// is refused nothing is added, so the typed values stay in the boxes.
void TfrmMenuSet::BitBtn2Click()
{
    db::Dataset &items = m_dm.ADOQueryMenu;
    const db::Dataset &categories = m_dm.ADOQueryMenuType;
    if (IsEditing(items) && !BtnSaveClick())
        return;
    if (categories.isEmpty())
        return; // an item belongs to a category
    QString lastCode;
    bool discount = false;
    bool free = false;
    // The last row serves as the pattern: its code gives the next sequence and its discount and
    // free flags are carried over. This relies on the list being ordered by code. An empty list
    // gives sequence "01" and both flags off.
    if (!items.isEmpty()) {
        const int last = items.recordCount() - 1;
        lastCode = items.valueAt(last, kCode).toString();
        discount = items.valueAt(last, QStringLiteral("启用允许打折")).toBool();
        free = items.valueAt(last, QStringLiteral("启用允许赠送")).toBool();
    }
    // Only the two-digit sequence comes back: after "0507" it is "08", and with category "05" the
    // new item becomes "0508". After "0599" the limit box appears and nothing is added.
    const std::optional<QString> sequence =
        NextCode(this, [&] { return NextItemSequence(lastCode); },
                 {QStringLiteral("菜品数量超出限制"),
                  QStringLiteral("已到最大菜品数量，不能继续添加！请将菜品再分细类，以便于查询。"), ui::Icon::Error});
    if (!sequence)
        return;
    const QString categoryCode = categories.asString(QStringLiteral("菜类代码"));
    SetEditing(true); // first: a list that has the focus would move its cursor (and post the new row)
    m_dm.AppendMenu(categoryCode, categoryCode + *sequence, discount, free);
    // Loaded directly, because ShowRow does nothing while a row is being inserted.
    m_binding->load(items);
    DBEditMenuName->setFocus();
}

// Gives true only once the row is stored. BitBtn2Click and done depend on this to decide whether
// they may leave the row.
bool TfrmMenuSet::BtnSaveClick()
{
    db::Dataset &ds = m_dm.ADOQueryMenu;
    if (!ds.isOpen() || (ds.isEmpty() && !IsEditing(ds)))
        return false;
    const QPair<QLineEdit *, const char *> amounts[] = {{DBEdit1, "单价1"}, {DBEdit7, "单价2"}, {DBEdit8, "单价3"},
                                                        {DBEdit4, "会员单价"}, {DBEdit5, "提成金额"}, {DBEdit6, "成本"}};
    // Stops at the first amount that is not a number and puts the focus there, before anything is
    // sent to the data module.
    for (const auto &[box, label] : amounts) {
        const QString error = AmountError(QString::fromUtf8(label), box->text());
        if (!error.isEmpty()) {
            ui::messageBox(this, kCaptionKestrun, error, ui::Icon::None);
            box->setFocus();
            return false;
        }
    }
    // Taken after the checks, so the map holds the very texts that passed them.
    const QVariantMap values = m_binding->values();
    if (!RunRowSave(this, DBEdit2->text(), [&] { return m_dm.SaveRow(ds, values); }))
        return false;
    // Loads the row as stored and enables the lists again.
    ShowRow();
    return true;
}

void TfrmMenuSet::BitBtn4Click()
{
    // Count-card packages belong to their card class and stay; see the card class form.
    ui::runGuarded([&] { m_dm.DeleteRow(m_dm.ADOQueryMenu); }, this);
    // Runs whether or not the deletion went through, so the boxes match the row that is current
    // afterwards.
    ShowRow();
}

// accept and reject both arrive here. Returning without calling QDialog::done keeps the form open,
// which is how a cancelled question or a refused save stops the closing.
void TfrmMenuSet::done(int result)
{
    ui::runGuarded([&] {
        if (!MayCloseOverRow(this, m_dm, m_dm.ADOQueryMenu, [this] { return BtnSaveClick(); }))
            return;
        QDialog::done(result);
    });
}

} // namespace tillora
