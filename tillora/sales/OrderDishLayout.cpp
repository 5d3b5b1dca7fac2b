// The sales screen's controls and their layout.
#include "DataGrid.h"
#include "NumericEdit.h"
#include "TfrmOrderDish.h"
#include "ui/SelectAllOnFocus.h"
#include "ui/UpDown.h"
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "TDMod.h"

namespace tillora {

namespace {

// The parent owns the label and deletes it, so a caller keeps the pointer only when the text must
// change later, as with LabelBalanceUnit.
QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// The parent must not be null: the icon comes from its style. The width of 52 is a minimum, so
// short texts give buttons of equal width while a longer one still widens its button.
QToolButton *toolButton(const QString &text, QStyle::StandardPixmap icon, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(52);
    return b;
}

// A plain QLineEdit, not a NumericEdit: it neither limits what is typed nor formats the text when
// it loses the focus. Code that writes an amount here has to format it first.
QLineEdit *moneyBox(QWidget *parent)
{
    auto *box = new QLineEdit(QStringLiteral("0"), parent);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFixedWidth(110);
    return box;
}

// Changes a copy of the widget's palette and sets it back. Both text roles are set so that one
// helper serves labels and check boxes alike.
void setRed(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    p.setColor(QPalette::ButtonText, Qt::red);
    w->setPalette(p);
}

} // namespace

// Creates the controls and stores those used later in members, so it has to run before any handler
// and before SetPriceColumn, which needs DBGridMenu and DataSourceMenu. Widgets get their parent
// when created, and the nested layouts are joined to the window's layout at the end. No signal is
// connected here.
void TfrmOrderDish::CreateControls()
{
    // Top strip: bill number and operator.
    auto *top = new QFrame(this);
    // The style sheet below finds the frame by this name. If the two differ, the dark background
    // is lost and the labels stay white.
    top->setObjectName(QStringLiteral("PanelTop"));
    top->setStyleSheet(QStringLiteral("#PanelTop { background: #1f3a68; } QLabel { color: white; }"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(10, 6, 10, 6);
    QFont strong = font();
    strong.setPointSize(strong.pointSize() + 2);
    strong.setBold(true);
    auto *billCaption = caption(QStringLiteral("帐单号："), top);
    billCaption->setFont(strong);
    LabelRoomName1 = new QLabel(top);
    LabelRoomName1->setFont(strong);
    LabelUser = new QLabel(top);
    topLayout->addWidget(billCaption);
    topLayout->addWidget(LabelRoomName1);
    topLayout->addStretch();
    topLayout->addWidget(LabelUser);

    // Left: the category tree.
    auto *treePanel = new QWidget(this);
    auto *treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(2);
    TreeViewMenuType = new QTreeWidget(treePanel);
    TreeViewMenuType->setHeaderHidden(true);
    // A node's text carries the category code that TreeViewMenuTypeChange cuts out, so it must not
    // be edited in place.
    TreeViewMenuType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeViewMenuType->setFixedWidth(175);
    treeLayout->addWidget(caption(QStringLiteral("商品分类"), treePanel));
    treeLayout->addWidget(TreeViewMenuType);

    // The item grid; SetPriceColumn binds its columns.
    DBGridMenu = new DataGrid(&m_dm.ADOQueryMenu, this);
    // The grid shows the same dataset that the search handlers select into and that BtnAddClick
    // reads, so the row current in the grid's data is the item added.
    DataSourceMenu = DBGridMenu->source();

    // Entry bar.
    EditMenuID = new QLineEdit(this);
    // Leaves room for more than the two characters at which EditMenuIDKeyUp selects a category;
    // Enter looks up whatever code is typed.
    EditMenuID->setMaxLength(4);
    EditMenuID->setFixedWidth(60);
    EditMenuName = new QLineEdit(this);
    EditMenuName->setFixedWidth(130);
    EditCount = new QLineEdit(QStringLiteral("1"), this);
    EditCount->setFixedWidth(44);
    EditCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::selectAllOnFocus(EditCount); // a quantity typed replaces the one shown
    UpDown = new ui::UpDown(this);
    // The height comes from the count box, so that the arrows line up with it.
    UpDown->setFixedSize(18, EditCount->sizeHint().height());
    // The range must agree with kMaxCount in OrderDishLines.cpp: EditCountKeyDown takes its lower
    // limit from this control and its upper limit from that constant. The position 1 matches the
    // "1" the box starts with.
    UpDown->setMin(1);
    UpDown->setMax(100);
    UpDown->setPosition(1);
    BtnAdd = toolButton(QStringLiteral("点单"), QStyle::SP_FileDialogNewFolder, this);
    ToolButton5 = toolButton(QStringLiteral("删除"), QStyle::SP_TrashIcon, this);
    ToolBtnModif = toolButton(QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, this);
    ToolButton1 = toolButton(QStringLiteral(" 落单 "), QStyle::SP_DialogApplyButton, this);
    ToolBtnCancel = toolButton(QStringLiteral(" 取消 "), QStyle::SP_DialogCancelButton, this);
    auto *entry = new QHBoxLayout;
    entry->setSpacing(4);
    entry->addWidget(caption(QStringLiteral("品码"), this));
    entry->addWidget(EditMenuID);
    entry->addSpacing(6);
    entry->addWidget(caption(QStringLiteral("品名/拼音"), this));
    entry->addWidget(EditMenuName);
    entry->addSpacing(6);
    entry->addWidget(caption(QStringLiteral("数量"), this));
    entry->addWidget(EditCount);
    entry->addWidget(UpDown);
    entry->addStretch();
    // The order of this list is the order of the buttons on the screen.
    for (QToolButton *b : {BtnAdd, ToolButton5, ToolBtnModif, ToolButton1, ToolBtnCancel})
        entry->addWidget(b);

    // The bill's lines and the totals under them.
    DBAdvStringGrid = new DataGrid(&m_dm.ADOQueryConsume, this);
    DataSourceConsume = DBAdvStringGrid->source();
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // Each entry gives the field, the heading, the number format and the alignment. The field
    // names must be those of ADOQueryConsume; the handlers read several of them by the same names.
    DataSourceConsume->setColumns({{QStringLiteral("菜品代码"), QStringLiteral("品码"), {}, {}},
                                   {QStringLiteral("菜品名称"), QStringLiteral("商品名称"), {}, {}},
                                   {QStringLiteral("单价"), QStringLiteral("单价"), QStringLiteral("0.00"), right},
                                   {QStringLiteral("数量"), QStringLiteral("数量"), {}, right},
                                   {QStringLiteral("单位"), QStringLiteral("单位"), {}, {}},
                                   {QStringLiteral("金额"), QStringLiteral("金额"), QStringLiteral("0.00"), right}});
    // One width for each column set above: a column added there needs a width here and a higher
    // loop limit.
    const int lineWidths[] = {50, 150, 70, 50, 50, 80};
    for (int i = 0; i < 6; ++i)
        DBAdvStringGrid->setColumnWidth(i, lineWidths[i]);
    // The last column takes the width left over, so its 80 does not hold once the grid is wider
    // than the columns together.
    DBAdvStringGrid->horizontalHeader()->setStretchLastSection(true);
    edShouldMoney = moneyBox(this);
    edFactMoney = moneyBox(this);
    // The amount due is worked out from the lines and the card, never typed.
    edFactMoney->setReadOnly(true);
    auto *sums = new QHBoxLayout;
    sums->addStretch();
    sums->addWidget(caption(QStringLiteral("应收金额:"), this));
    sums->addWidget(edShouldMoney);
    sums->addSpacing(12);
    sums->addWidget(caption(QStringLiteral("实收金额:"), this));
    sums->addWidget(edFactMoney);
    auto *lines = new QVBoxLayout;
    lines->addWidget(DBAdvStringGrid, 1);
    lines->addLayout(sums);

    // Status bar with the blinking total.
    auto *status = new QFrame(this);
    status->setFrameShape(QFrame::StyledPanel);
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(8, 2, 8, 2);
    LabelOrderedCount = new QLabel(QStringLiteral("已点数量：0"), status);
    LabelOrderedCount->setMinimumWidth(160);
    EditSumMoney = new QLineEdit(QStringLiteral("0"), status);
    EditSumMoney->setReadOnly(true);
    // Together with read-only this keeps the total out of the tab order and away from mouse
    // clicks; it is for display only.
    EditSumMoney->setFocusPolicy(Qt::NoFocus);
    EditSumMoney->setFixedWidth(110);
    EditSumMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditSumMoney->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: red; font-weight: bold; }"));
    auto *sumSlot = new QWidget(status); // keeps its place while the total blinks
    // Must follow setFixedWidth: only then is width() the 110 set above.
    sumSlot->setFixedSize(EditSumMoney->width(), EditSumMoney->sizeHint().height());
    // The slot has no layout, so the box sits at its top left corner. Hiding the box leaves the
    // slot's size alone, and the labels beside it do not move.
    EditSumMoney->setParent(sumSlot);
    statusLayout->addWidget(LabelOrderedCount);
    statusLayout->addSpacing(20);
    statusLayout->addWidget(caption(QStringLiteral("已点金额："), status));
    statusLayout->addWidget(sumSlot);
    statusLayout->addStretch();

    // Whole window.
    auto *upper = new QHBoxLayout;
    upper->addWidget(treePanel);
    // The tree and the tender group have fixed widths; the stretch of 1 gives the rest of each row
    // to the grid.
    upper->addWidget(DBGridMenu, 1);
    auto *lower = new QHBoxLayout;
    lower->addLayout(lines, 1);
    // This call also sets the tender members (CheckBox1 to CheckBox5, Edit1 to Edit5 and the card
    // labels), so it has to come before the table of names below.
    lower->addWidget(CreateTenderGroup());
    auto *body = new QVBoxLayout;
    body->setContentsMargins(6, 4, 6, 4);
    // The upper and lower parts have the same stretch and share the spare height equally; the
    // entry bar between them keeps its own height.
    body->addLayout(upper, 1);
    body->addLayout(entry);
    body->addLayout(lower, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addLayout(body, 1);
    layout->addWidget(status);

    // Only the interval, in milliseconds, is set here; the timer is not started.
    Timer = new QTimer(this);
    Timer->setInterval(700);

    // The form's names, for whatever finds a control by name (a test driving the program).
    const std::pair<QWidget *, const char *> named[] = {
        {EditMenuID, "EditMenuID"}, {EditMenuName, "EditMenuName"}, {EditCount, "EditCount"},
        {BtnAdd, "BtnAdd"},         {ToolButton1, "ToolButton1"},   {ToolBtnCancel, "ToolBtnCancel"},
        {edShouldMoney, "edShouldMoney"}, {edFactMoney, "edFactMoney"},
        {CheckBox1, "CheckBox1"},   {Edit1, "Edit1"},               {CheckBox2, "CheckBox2"},
        {Edit2, "Edit2"},           {Edit3, "Edit3"},               {CheckBox3, "CheckBox3"},
        {CheckBox4, "CheckBox4"},   {Edit4, "Edit4"},               {CheckBox5, "CheckBox5"},
        {Edit5, "Edit5"}};
    // The table copied the pointers when it was built, so a control created after that point would
    // not get its name.
    for (const auto &[control, name] : named)
        control->setObjectName(QString::fromLatin1(name));
}

// Creates the tender controls and returns the group without placing it; the caller adds it to a
// layout. At the start cash is ticked and both member card boxes are disabled, while the voucher
// and credit card boxes can be typed into.
QWidget *TfrmOrderDish::CreateTenderGroup()
{
    auto *group = new QGroupBox(QStringLiteral("付款方式"), this);
    group->setFixedWidth(250);
    auto *layout = new QVBoxLayout(group);
    layout->setSpacing(4);

    CheckBox1 = new QCheckBox(QStringLiteral("现金："), group);
    // Cash is the tender a new bill starts with. Edit3Change takes the tick away again for a count
    // or time card, which pays without money.
    CheckBox1->setChecked(true);
    Edit1 = new NumericEdit(group);
    auto *cash = new QHBoxLayout;
    cash->addWidget(CheckBox1);
    cash->addWidget(Edit1, 1);
    layout->addLayout(cash);

    // Member card: amount, number, and what the lookup found.
    auto *card = new QFrame(group);
    card->setFrameShape(QFrame::StyledPanel);
    auto *cardLayout = new QGridLayout(card);
    cardLayout->setContentsMargins(4, 4, 4, 4);
    cardLayout->setVerticalSpacing(3);
    CheckBox2 = new QCheckBox(QStringLiteral("会员卡："), card);
    Edit2 = new NumericEdit(card);
    // Enabled by Edit3Change only when the card found is a stored value card; the other kinds pay
    // no typed amount.
    Edit2->setEnabled(false);
    Edit3 = new QLineEdit(card);
    // Must equal kCardNumberLength in OrderDishCard.cpp. The lookup runs only on a text of exactly
    // that length, so a lower limit here would keep it from ever running.
    Edit3->setMaxLength(6);
    // Edit3Exit disables the box again when it is left with the card ticked but no valid card
    // found.
    Edit3->setEnabled(false);
    Label20 = new QLabel(card);
    // Red marks the two texts the cashier has to notice: the card's kind here and the lookup's
    // status in Label14.
    setRed(Label20);
    Label10 = new QLabel(card);
    Label15 = new QLabel(card);
    Label19 = new QLabel(card);
    Label14 = new QLabel(card);
    setRed(Label14);
    // Empty until a card is found: each keeps a line's height, so that the
    // window does not move when they fill.
    for (QLabel *status : {Label20, Label10, Label15, Label19, Label14})
        status->setMinimumHeight(status->fontMetrics().height());
    cardLayout->addWidget(CheckBox2, 0, 0);
    // Row 1 alone uses three cells, for caption, number and kind. In the other rows the value
    // spans columns 1 and 2.
    cardLayout->addWidget(Edit2, 0, 1, 1, 2);
    cardLayout->addWidget(caption(QStringLiteral("卡  号："), card), 1, 0);
    cardLayout->addWidget(Edit3, 1, 1);
    cardLayout->addWidget(Label20, 1, 2);
    cardLayout->addWidget(caption(QStringLiteral("姓  名："), card), 2, 0);
    cardLayout->addWidget(Label10, 2, 1, 1, 2);
    cardLayout->addWidget(caption(QStringLiteral("余  额："), card), 3, 0);
    auto *balance = new QHBoxLayout;
    balance->addWidget(Label15, 1);
    // Kept in a member because Edit3Change switches it: a count card's balance is shown in uses,
    // any other in money.
    LabelBalanceUnit = caption(QStringLiteral("元"), card);
    balance->addWidget(LabelBalanceUnit);
    cardLayout->addLayout(balance, 3, 1, 1, 2);
    cardLayout->addWidget(caption(QStringLiteral("折  扣："), card), 4, 0);
    cardLayout->addWidget(Label19, 4, 1, 1, 2);
    cardLayout->addWidget(Label14, 5, 0, 1, 3);
    // The middle column takes the spare width, so the captions stay as narrow as their text.
    cardLayout->setColumnStretch(1, 1);
    layout->addWidget(card);

    auto *other = new QGroupBox(QStringLiteral("其他"), group);
    auto *otherLayout = new QGridLayout(other);
    otherLayout->setVerticalSpacing(3);
    // A free bill has no amount, so the tick has no box beside it and spans both columns.
    CheckBox3 = new QCheckBox(QStringLiteral("免   单"), other);
    setRed(CheckBox3);
    CheckBox4 = new QCheckBox(QStringLiteral("抵扣券："), other);
    // ToolButton1Click reads Edit4 together with CheckBox4 and Edit5 together with CheckBox5; the
    // pairs must stay matched.
    Edit4 = new NumericEdit(other);
    CheckBox5 = new QCheckBox(QStringLiteral("信用卡："), other);
    Edit5 = new NumericEdit(other);
    otherLayout->addWidget(CheckBox3, 0, 0, 1, 2);
    otherLayout->addWidget(CheckBox4, 1, 0);
    otherLayout->addWidget(Edit4, 1, 1);
    otherLayout->addWidget(CheckBox5, 2, 0);
    otherLayout->addWidget(Edit5, 2, 1);
    layout->addWidget(other);
    // Keeps the boxes together at the top when the group is taller than they need.
    layout->addStretch();
    return group;
}

} // namespace tillora
