/*
 * Dialog for the item categories: boxes for the current row above a list of all categories. Edits
 * run from RowBinding to RowEdited, then through BtnSaveClick to TDMod::SaveRow, and ShowRow
 * brings the boxes back to the stored row. The class box works outside the binding, because it
 * shows a name while the column holds a code. The name box is guarded by an event filter that
 * refuses to leave it empty; m_refusingName keeps that refusal from being raised twice.
 */
#include "TfrmMenuTypeSet.h"
#include "AdminForms.h"
#include "AdminRules.h"
#include "Captions.h"
#include "DataGrid.h"
#include "RowBinding.h"
#include "TDMod.h"
#include "ui/Application.h"
#include "ui/GuardedHandler.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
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

const QString kCode = QStringLiteral("菜类代码");
const QString kClass = QStringLiteral("菜类统计代码");
const QString kAllCategoriesNode = QStringLiteral("00");

} // namespace

TfrmMenuTypeSet::TfrmMenuTypeSet(TDMod &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_dm(dm)
    , m_binding(new RowBinding(this))
{
    setWindowTitle(QStringLiteral("商品类别设置"));
    m_dm.OpenMenuTypes();

    DBEdit1 = new QLineEdit(this);
    DBEdit2 = new QLineEdit(this);
    // Lets eventFilter see when the name box loses the focus.
    DBEdit2->installEventFilter(this);
    DBLookupComboBox2 = new QComboBox(this);
    // Each entry shows the class name and carries its code as item data; ShowRow finds the entry
    // by that code and BtnSaveClick reads it back.
    const db::Dataset &classes = m_dm.ADOTableMenuTypeTotalClass;
    for (int row = 0; row < classes.recordCount(); ++row) {
        const QString code = classes.valueAt(row, QStringLiteral("统计代码")).toString();
        // "00 所有菜类" is the sales screen's node of every item, no class of a category.
        if (code != kAllCategoriesNode)
            DBLookupComboBox2->addItem(classes.valueAt(row, QStringLiteral("统计名称")).toString(), code);
    }
    DBCheckBox1 = new QCheckBox(QStringLiteral("允许此类商品【打折】"), this);
    DBEdit3 = new QLineEdit(this);

    m_binding->bind(DBEdit1, kCode);
    m_binding->bind(DBEdit2, QStringLiteral("菜类名称"));
    m_binding->bind(DBCheckBox1, QStringLiteral("启用允许打折"));
    m_binding->bind(DBEdit3, QStringLiteral("菜类描述"));
    connect(m_binding, &RowBinding::edited, this, &TfrmMenuTypeSet::RowEdited);
    // activated reports choices by the user only, so the setCurrentIndex calls in ShowRow and
    // BitBtn1Click do not start an edit.
    ui::connectGuarded(DBLookupComboBox2, &QComboBox::activated, this, &TfrmMenuTypeSet::RowEdited);

    DBAdvStringGrid1 = new DataGrid(&m_dm.ADOQueryMenuType, this);
    DBAdvStringGrid1->source()->setColumns({{kCode, QStringLiteral("代码"), {}, {}},
                                            {QStringLiteral("菜类名称"), QStringLiteral("类别名称"), {}, {}},
                                            {kClass, QStringLiteral("服务/商品"), {}, {}},
                                            {QStringLiteral("菜类描述"), QStringLiteral("描述"), {}, {}}});

    BitBtn1 = new QPushButton(QStringLiteral("添加(&A)"), this);
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn2 = new QPushButton(QStringLiteral("删除(&D)"), this);
    BitBtn3 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn3->setDefault(true);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfrmMenuTypeSet::BitBtn1Click);
    ui::connectGuarded(BtnSave, &QPushButton::clicked, this, &TfrmMenuTypeSet::BtnSaveClick);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TfrmMenuTypeSet::BitBtn2Click);
    // accept leads to done, where a row still being edited brings up the question whether to save.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);

    auto *fields = new QFormLayout;
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(DBEdit1);
    codeRow->addWidget(new QLabel(QStringLiteral("2位"), this));
    fields->addRow(QStringLiteral("类别代码："), codeRow);
    fields->addRow(QStringLiteral("类别名称："), DBEdit2);
    fields->addRow(QStringLiteral("    类型："), DBLookupComboBox2);
    fields->addRow(QString(), DBCheckBox1);
    fields->addRow(QStringLiteral("描述："), DBEdit3);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BtnSave, BitBtn2, BitBtn3})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(DBAdvStringGrid1, 1);
    layout->addLayout(buttons);
    resize(560, 460);

    connect(&m_dm.ADOQueryMenuType, &db::Dataset::currentChanged, this, &TfrmMenuTypeSet::ShowRow);
    connect(&m_dm.ADOQueryMenuType, &db::Dataset::dataReset, this, &TfrmMenuTypeSet::ShowRow);
    ShowRow();
}

void TfrmMenuTypeSet::ShowRow()
{
    const db::Dataset &ds = m_dm.ADOQueryMenuType;
    // Keeps a signal from the data set from replacing text the user is still typing.
    if (IsEditing(ds))
        return;
    m_binding->load(ds);
    // A class code that is not among the entries gives -1 from findData, so the box shows no
    // choice instead of a wrong one.
    DBLookupComboBox2->setCurrentIndex(
        ds.isEmpty() ? -1 : DBLookupComboBox2->findData(ds.asString(kClass)));
    DBAdvStringGrid1->setEnabled(true);
}

// Serves both the bound boxes and the class box, which reports its choices here by its own
// connection.
void TfrmMenuTypeSet::RowEdited()
{
    m_dm.EditRow(m_dm.ADOQueryMenuType);
    // The list moves only over saved rows.
    DBAdvStringGrid1->setEnabled(false);
}

// Saves a pending row first and stops if that fails, then inserts a category with the next code,
// for instance "08" after "07".
void TfrmMenuTypeSet::BitBtn1Click()
{
    db::Dataset &ds = m_dm.ADOQueryMenuType;
    if (IsEditing(ds) && !BtnSaveClick())
        return;
    // The code of the last row is taken as the highest, so the list has to be ordered by code. An
    // empty list starts at "01".
    const std::optional<QString> code = NextCode(
        this, [&] { return NextCategoryCode(ds.isEmpty() ? QString() : ds.valueAt(ds.recordCount() - 1, kCode).toString()); },
        {QStringLiteral("类别数量超出限制"), QStringLiteral("已到最大类别数量(99)，不能继续添加！"), ui::Icon::Error});
    if (!code)
        return;
    // Stays disabled until BtnSaveClick has stored a row.
    BitBtn1->setEnabled(false);
    // Disabled first: a list that has the focus would move its cursor (and post the new row).
    DBAdvStringGrid1->setEnabled(false);
    m_dm.AppendMenuType(*code);
    // ShowRow skips a row being inserted, so the boxes are filled here.
    m_binding->load(ds);
    // Preselects class "01" for a new category. It is only a choice in the box until saving reads
    // currentData.
    DBLookupComboBox2->setCurrentIndex(DBLookupComboBox2->findData(QStringLiteral("01")));
    DBEdit2->setFocus();
}

// Returns true when the name was refused. The flag stays raised while the box is open and the
// focus goes back, because both can set off the focus check again, and a check already queued by a
// click may fire inside the box's event loop.
bool TfrmMenuTypeSet::NameIsEmpty()
{
    if (!DBEdit2->text().isEmpty())
        return false;
    m_refusingName = true;
    ui::messageBox(this, kCaptionKestrun, QStringLiteral("类别名称不能为空!!!"), ui::Icon::None);
    DBEdit2->setFocus();
    m_refusingName = false;
    return true;
}

bool TfrmMenuTypeSet::BtnSaveClick()
{
    db::Dataset &ds = m_dm.ADOQueryMenuType;
    if (!ds.isOpen())
        return false;
    // Name first, then code: each refusal shows one box and puts the focus on the box to correct.
    if (NameIsEmpty())
        return false;
    const QString code = DBEdit1->text();
    // The code can be typed here, unlike an item's, so its form is checked: "05" passes, "5" and
    // "00" do not.
    if (!IsCategoryCode(code)) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("类别代码必须是01到99的2位数字!!!"), ui::Icon::None);
        DBEdit1->setFocus();
        return false;
    }
    QVariantMap values = m_binding->values();
    // Added by hand since the class box is not bound. With nothing chosen currentData is an
    // invalid QVariant, not an empty text.
    values.insert(kClass, DBLookupComboBox2->currentData());
    if (!RunRowSave(this, code, [&] { return m_dm.SaveRow(ds, values); }))
        return false;
    // Reached only after a successful save; a refused one leaves the new row open and adding
    // disabled.
    BitBtn1->setEnabled(true);
    ShowRow();
    return true;
}

void TfrmMenuTypeSet::BitBtn2Click()
{
    // "添加" stays as it is: after an add it waits for the next save.
    ui::runGuarded([&] { m_dm.DeleteRow(m_dm.ADOQueryMenuType); }, this);
    ShowRow();
}

bool TfrmMenuTypeSet::eventFilter(QObject *watched, QEvent *event)
{
    return ui::runGuardedFilter([&] {
        // Leaving the name box empty for another control of the form (by Tab,
        // click, a button's shortcut or the program) is refused once the focus
        // has moved: a box opened while it moves would run its own event loop
        // in the middle of the move (and of the click that made it). The focus
        // going to another window or a popup leaves nothing.
        if (watched == DBEdit2 && event->type() == QEvent::FocusOut && !m_refusingName) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                QTimer::singleShot(0, this, [this] {
                    ui::runGuarded([this] {
                        // Everything is looked up again when the timer fires: by then the focus
                        // may be back in the box, or the row may be gone and with it the need for
                        // a name.
                        const db::Dataset &ds = m_dm.ADOQueryMenuType;
                        // Not when a handler of the click has refused the name already.
                        if (!m_refusingName && !DBEdit2->hasFocus() && ds.isOpen()
                            && (!ds.isEmpty() || IsEditing(ds)))
                            NameIsEmpty();
                    }, this);
                });
        }
        // The event is passed on in every case, so the box still handles its own loss of focus.
        return QDialog::eventFilter(watched, event);
    });
}

void TfrmMenuTypeSet::done(int result)
{
    ui::runGuarded([&] {
        if (!MayCloseOverRow(this, m_dm, m_dm.ADOQueryMenuType, [this] { return BtnSaveClick(); })) {
            // The form stays open after a cancelled question or a refused save, and the user goes
            // on at the name.
            DBEdit2->setFocus();
            return;
        }
        QDialog::done(result);
    });
}

} // namespace tillora
