// The member card window: layout, the class tree and the grid.
#include "TfrmMemCardMgr.h"
#include "DataGrid.h"
#include "MemberCardGridDelegate.h"
#include "../sales/MoneyText.h"
#include "TDMod.h"
#include "ui/GuardedHandler.h"
#include "ui/SelectAllOnFocus.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tillora {

namespace {

// The new button belongs to parent, so nobody deletes it by hand. Captions go under the icon by
// default; the two search panel buttons switch that to beside the icon after calling this.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return b;
}

// Hands back a bare box owned by parent. Validators, width limits and signal connections are added
// by the caller, which is why the birthday and date boxes take free text while the range boxes do
// not.
QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Starts at today because a QDateEdit holds a date at all times and cannot stand for "no date".
// The search panel therefore pairs each picker with a plain line edit, and that box can be left
// empty.
QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

// Runs in a fixed order: create the widgets, lay them out, load the class tree, then FormCreate.
// The last two steps can reach handlers that touch the grid, the labels and the check boxes, so
// each of those has to exist by then.
TfrmMemCardMgr::TfrmMemCardMgr(TDMod &dm, MemberCardActions actions, QWidget *owner)
    : QDialog(owner)
    , m_dm(dm)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("frmMemCardMgr"));
    setWindowTitle(QStringLiteral("VQ会员卡管理系统"));
    // Adding the hint to the present flags keeps the dialog's window type; passing the hint alone
    // would replace it. With no frame there is no title bar, so LabelTitle serves as the heading
    // inside the window.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);

    LabelTitle = new QLabel(QStringLiteral("会 员 卡"), this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    QFont titleFont = LabelTitle->font();
    titleFont.setPointSize(titleFont.pointSize() + 8);
    titleFont.setBold(true);
    LabelTitle->setFont(titleFont);

    // These three return a widget for the layouts below, while BuildGrid leaves its result in
    // DBAdvStringGrid. Each makes its widgets children of this dialog or of a panel in it, so the
    // layouts only place them.
    QWidget *toolBar = BuildToolBar();
    QWidget *classSide = BuildClassSide();
    QWidget *searchPanel = BuildSearchPanel();
    BuildGrid();

    // Both labels stay blank until ShowPageCounts fills them at the end of FormCreate.
    lblPageCount = new QLabel(this);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    lblDisplayCount = new QLabel(this);
    lblDisplayCount->setObjectName(QStringLiteral("lblDisplayCount"));
    auto *status = new QHBoxLayout;
    status->addWidget(lblPageCount);
    status->addSpacing(24);
    status->addWidget(lblDisplayCount);
    status->addStretch();

    auto *right = new QVBoxLayout;
    right->addWidget(searchPanel);
    // The stretch of 1 gives the grid the spare height. While the search panel is hidden it takes
    // no room in the layout and the grid fills the column.
    right->addWidget(DBAdvStringGrid, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(classSide);
    middle->addLayout(right, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitle);
    layout->addWidget(toolBar);
    layout->addLayout(middle, 1);
    layout->addLayout(status);

    // Selecting the root node at the end of the load emits currentItemChanged, which is already
    // connected. FormCreate comes second so that the cleared filter and page 1 it sets are what
    // the first refresh starts from.
    LoadCardClassTree();
    FormCreate();
}

// Child widgets are normally deleted by the QWidget base destructor, which runs after this class's
// own members are gone. The grid would then outlive the dataset it points to. Deleting it here
// also takes it off the parent's child list, so it is not deleted twice.
TfrmMemCardMgr::~TfrmMemCardMgr()
{
    delete DBAdvStringGrid; // before dsMemCard, which it shows
}

// Creates the buttons, connects them and lays them out from left to right, with the card number
// box at the far end. The bar is returned without being placed; the constructor adds it to the
// window.
QWidget *TfrmMemCardMgr::BuildToolBar()
{
    auto *bar = new QWidget(this);
    BtnRefresh = toolButton(bar, "BtnRefresh", QStringLiteral("  刷新  "), QStyle::SP_BrowserReload);
    ToolBtn_OpenRoom = toolButton(bar, "ToolBtn_OpenRoom", QStringLiteral("新卡"), QStyle::SP_FileIcon);
    ToolButton3 = toolButton(bar, "ToolButton3", QStringLiteral("打开"), QStyle::SP_DialogOpenButton);
    BtnDJ = toolButton(bar, "BtnDJ", QStringLiteral("冻结"), QStyle::SP_MessageBoxInformation);
    BtnGS = toolButton(bar, "BtnGS", QStringLiteral("挂失"), QStyle::SP_MessageBoxWarning);
    BtnZX = toolButton(bar, "BtnZX", QStringLiteral("注销"), QStyle::SP_MessageBoxCritical);
    ToolButton8 = toolButton(bar, "ToolButton8", QStringLiteral("充值"), QStyle::SP_ArrowUp);
    ToolButton1 = toolButton(bar, "ToolButton1", QStringLiteral("读卡"), QStyle::SP_DriveHDIcon);
    ToolBtnInstantOrder = toolButton(bar, "ToolBtnInstantOrder", QStringLiteral("查找"), QStyle::SP_FileDialogContentsView);
    ToolButton5 = toolButton(bar, "ToolButton5", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton);

    // The state buttons carry their state code; all of them may be up.
    const int codes[] = {1, 2, 3};
    // Pairs codes with StateButtons() by position: BtnDJ gets 1, BtnGS 2 and BtnZX 3. The check
    // boxes in BuildClassSide use the same numbers for the same states, with 0 for a normal card,
    // so both sets have to change together.
    int i = 0;
    for (QToolButton *b : StateButtons()) {
        b->setCheckable(true);
        b->setProperty("tag", codes[i++]);
        // One handler serves the three buttons, and the lambda passes along which one was pressed.
        // b is captured by value because the loop variable is gone by the time of a click. A
        // checkable button has already toggled when clicked is emitted, so the handler sees the
        // new state.
        ui::connectGuarded(b, &QToolButton::clicked, this, [this, b] { BtnDJClick(b); });
    }
    // Checkable so that the button stays down between clicks and its handler can read the state.
    // It starts up, matching PanelSearch, which starts hidden.
    ToolBtnInstantOrder->setCheckable(true);

    ui::connectGuarded(BtnRefresh, &QToolButton::clicked, this, &TfrmMemCardMgr::BtnRefreshClick);
    ui::connectGuarded(ToolBtn_OpenRoom, &QToolButton::clicked, this, &TfrmMemCardMgr::ToolBtn_OpenRoomClick);
    // The open button shares its handler with a double click in the grid. A button press brings no
    // cell index, so the handler has to find the card without one.
    ui::connectGuarded(ToolButton3, &QToolButton::clicked, this, &TfrmMemCardMgr::DBAdvStringGridDblClick);
    ui::connectGuarded(ToolButton8, &QToolButton::clicked, this, &TfrmMemCardMgr::ToolButton8Click);
    ui::connectGuarded(ToolButton1, &QToolButton::clicked, this, &TfrmMemCardMgr::ToolButton1Click);
    ui::connectGuarded(ToolBtnInstantOrder, &QToolButton::clicked, this, &TfrmMemCardMgr::ToolBtnInstantOrderClick);
    ui::connectGuarded(ToolButton5, &QToolButton::clicked, this, &TfrmMemCardMgr::ToolButton5Click);

    EditSearchByNo = edit(bar, "EditSearchByNo");
    EditSearchByNo->setMaximumWidth(120);
    // textChanged fires for each keystroke and also when code sets or clears the box. Code that
    // wants to empty it without running the handler has to block the signal.
    ui::connectGuarded(EditSearchByNo, &QLineEdit::textChanged, this, &TfrmMemCardMgr::EditSearchByNoChange);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *b : {BtnRefresh, ToolBtn_OpenRoom, ToolButton3, BtnDJ, BtnGS, BtnZX, ToolButton8, ToolButton1,
                           ToolBtnInstantOrder, ToolButton5})
        layout->addWidget(b);
    // Takes up the spare width, which pushes the card number label and box to the right edge.
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("会员卡编号："), bar));
    layout->addWidget(EditSearchByNo);
    return bar;
}

// Builds the left column: four state boxes in a two by two grid, the class tree below them, and a
// detail panel at the bottom. The tree gets its root node here and its classes later, from
// LoadCardClassTree.
QWidget *TfrmMemCardMgr::BuildClassSide()
{
    auto *side = new QWidget(this);
    CheckBox0 = new QCheckBox(QStringLiteral("正常卡"), side);
    CheckBox1 = new QCheckBox(QStringLiteral("冻结卡"), side);
    CheckBox2 = new QCheckBox(QStringLiteral("挂失卡"), side);
    CheckBox3 = new QCheckBox(QStringLiteral("注销卡"), side);
    int tag = 0;
    for (QCheckBox *box : {CheckBox0, CheckBox1, CheckBox2, CheckBox3}) {
        // The name has to be made before the next statement raises tag. CheckBox0 gets tag 0,
        // CheckBox1 gets 1, and so on up to 3, so the number in the name and the state code agree.
        box->setObjectName(QStringLiteral("CheckBox%1").arg(tag));
        box->setProperty("tag", tag++);
        // Each state starts ticked. The handler listens to clicked, which setChecked does not
        // emit, so setting a box from code does not run it.
        box->setChecked(true);
        ui::connectGuarded(box, &QCheckBox::clicked, this, &TfrmMemCardMgr::CheckBox0Click);
    }

    TreeViewCardType = new QTreeWidget(side);
    TreeViewCardType->setObjectName(QStringLiteral("TreeViewCardType"));
    TreeViewCardType->setHeaderHidden(true);
    // Giving the tree as parent adds the node at the top level. It stays for the life of the tree;
    // LoadCardClassTree replaces just its children.
    RootNode = new QTreeWidgetItem(TreeViewCardType, {QStringLiteral("全部卡类")});
    RootNode->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // Connected before any node is selected, so the selection made by LoadCardClassTree reaches
    // the handler too.
    ui::connectGuarded(TreeViewCardType, &QTreeWidget::currentItemChanged, this,
                       &TfrmMemCardMgr::TreeViewCardTypeChange);
    // A click on the node that is already current emits no currentItemChanged. This second signal
    // lets such a click be noticed.
    ui::connectGuarded(TreeViewCardType, &QTreeWidget::itemClicked, this, &TfrmMemCardMgr::TreeViewCardTypeClick);
    // A double click on a class runs the same handler as a state box, so that handler must not
    // assume that a check box called it.
    ui::connectGuarded(TreeViewCardType, &QTreeWidget::itemDoubleClicked, this, &TfrmMemCardMgr::CheckBox0Click);

    PanelCardTypeInfo = new QWidget(side);
    PanelCardTypeInfo->setObjectName(QStringLiteral("PanelCardTypeInfo"));
    LabelTypeDes = new QLabel(PanelCardTypeInfo);
    LabelTypeDes->setObjectName(QStringLiteral("LabelTypeDes"));
    CheckBox8 = new QCheckBox(PanelCardTypeInfo);
    CheckBox8->setObjectName(QStringLiteral("CheckBox8"));
    // Disabled because it shows a property of the selected class and is not meant for input.
    CheckBox8->setEnabled(false);
    Label44 = new QLabel(PanelCardTypeInfo);
    Label44->setObjectName(QStringLiteral("Label44"));
    LabelParvalue = new QLabel(PanelCardTypeInfo);
    LabelParvalue->setObjectName(QStringLiteral("LabelParvalue"));
    auto *panel = new QVBoxLayout(PanelCardTypeInfo);
    // The list type is spelled out because the four pointers have different classes, and a plain
    // braced list would not compile here.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelTypeDes, CheckBox8, Label44, LabelParvalue})
        panel->addWidget(w);
    PanelCardTypeInfo->hide();

    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *states = new QGridLayout;
    states->addWidget(CheckBox0, 0, 0);
    states->addWidget(CheckBox1, 0, 1);
    states->addWidget(CheckBox2, 1, 0);
    states->addWidget(CheckBox3, 1, 1);
    layout->addLayout(states);
    layout->addWidget(TreeViewCardType, 1);
    layout->addWidget(PanelCardTypeInfo);
    // A fixed width keeps long class names from widening the column; the extra width of the window
    // goes to the grid side.
    side->setFixedWidth(220);
    return side;
}

// Builds the search criteria in three columns: personal data and number ranges, then dates and
// auditor, then the two buttons. It creates and connects the inputs but runs no query.
QWidget *TfrmMemCardMgr::BuildSearchPanel()
{
    PanelSearch = new QWidget(this);
    PanelSearch->setObjectName(QStringLiteral("PanelSearch"));
    EditName = edit(PanelSearch, "EditName");
    EditSex = new QComboBox(PanelSearch);
    EditSex->setObjectName(QStringLiteral("EditSex"));
    // The blank first entry becomes the current one, so the panel opens with no sex chosen.
    EditSex->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    EditSPoint = edit(PanelSearch, "EditSPoint");
    EditEPoint = edit(PanelSearch, "EditEPoint");
    EditSTotalMoney = edit(PanelSearch, "EditSTotalMoney");
    EditETotalMoney = edit(PanelSearch, "EditETotalMoney");
    EditSSendDate = edit(PanelSearch, "EditSSendDate");
    EditESendDate = edit(PanelSearch, "EditESendDate");
    EditSAuditDate = edit(PanelSearch, "EditSAuditDate");
    EditEAuditDate = edit(PanelSearch, "EditEAuditDate");
    EditBirthday = edit(PanelSearch, "EditBirthday");
    EditAuditName = new QComboBox(PanelSearch);
    EditAuditName->setObjectName(QStringLiteral("EditAuditName"));
    // No names are added here. Being editable, the box accepts a typed name whatever its list
    // holds.
    EditAuditName->setEditable(true);
    // The range boxes take numbers only: whole points, amounts to the cent.
    auto *points = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,15}")), PanelSearch);
    // Allows up to 13 digits and two decimals: 12.50 and -3 pass, 12.345 is stopped at the third
    // decimal. An empty box, a lone minus and 100. with its trailing point match as well, so
    // accepted text is not yet a complete number.
    auto *money = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,13}(\\.\\d{0,2})?")),
                                                  PanelSearch);
    // Setting a validator does not hand over ownership. Both belong to PanelSearch, and each can
    // serve two boxes because it keeps no state about either. They check typing, not text set from
    // code.
    EditSPoint->setValidator(points);
    EditEPoint->setValidator(points);
    EditSTotalMoney->setValidator(money);
    EditETotalMoney->setValidator(money);
    for (QLineEdit *number : {EditSPoint, EditEPoint, EditSTotalMoney, EditETotalMoney})
        ui::selectAllOnFocus(number);

    // The numbers follow no sequence: 1 and 2 go with the issue date range, 5 and 6 with the audit
    // date range, and 3 with the birthday.
    DateTimePicker1 = datePicker(PanelSearch, "DateTimePicker1");
    DateTimePicker2 = datePicker(PanelSearch, "DateTimePicker2");
    DateTimePicker3 = datePicker(PanelSearch, "DateTimePicker3");
    DateTimePicker5 = datePicker(PanelSearch, "DateTimePicker5");
    DateTimePicker6 = datePicker(PanelSearch, "DateTimePicker6");
    // editingFinished comes on Enter or when the picker loses focus, even if the date was not
    // changed. The picker is passed on so that the shared handler can tell the five apart.
    for (QDateEdit *picker : {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker5, DateTimePicker6})
        ui::connectGuarded(picker, &QDateEdit::editingFinished, this,
                           [this, picker] { DateTimePicker1CloseUp(picker); });

    BtnPrintBill = toolButton(PanelSearch, "BtnPrintBill", QStringLiteral("开始查询"), QStyle::SP_FileDialogContentsView);
    SpeedButton1 = toolButton(PanelSearch, "SpeedButton1", QStringLiteral("清除条件"), QStyle::SP_DialogResetButton);
    BtnPrintBill->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui::connectGuarded(BtnPrintBill, &QToolButton::clicked, this, &TfrmMemCardMgr::BtnPrintBillClick);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TfrmMemCardMgr::SpeedButton1Click);

    // Lays out one "from 至 to" row. The pickers are optional: the points and money rows pass none
    // and get two boxes, the date rows get a picker after each box. The returned row has no owner
    // until addRow takes it.
    auto range = [this](QWidget *from, QWidget *to, QWidget *fromPicker = nullptr, QWidget *toPicker = nullptr) {
        auto *row = new QHBoxLayout;
        row->addWidget(from);
        if (fromPicker)
            row->addWidget(fromPicker);
        row->addWidget(new QLabel(QStringLiteral("至"), PanelSearch));
        row->addWidget(to);
        if (toPicker)
            row->addWidget(toPicker);
        return row;
    };
    auto *form = new QGridLayout(PanelSearch);
    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("*姓名："), EditName);
    left->addRow(QStringLiteral("姓别："), EditSex);
    left->addRow(QStringLiteral("积分："), range(EditSPoint, EditEPoint));
    left->addRow(QStringLiteral("累计消费："), range(EditSTotalMoney, EditETotalMoney));
    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("发卡日期："), range(EditSSendDate, EditESendDate, DateTimePicker1, DateTimePicker2));
    right->addRow(QStringLiteral("审核日期："), range(EditSAuditDate, EditEAuditDate, DateTimePicker5, DateTimePicker6));
    auto *birthday = new QHBoxLayout;
    birthday->addWidget(EditBirthday);
    birthday->addWidget(DateTimePicker3);
    right->addRow(QStringLiteral("*会员生日："), birthday);
    right->addRow(QStringLiteral("审核人："), EditAuditName);
    form->addLayout(left, 0, 0);
    form->addLayout(right, 0, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BtnPrintBill);
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    form->addLayout(buttons, 0, 2);
    // Hidden explicitly, so showing the dialog does not bring the panel up with the other
    // children; something has to show it.
    PanelSearch->hide();
    return PanelSearch;
}

// The grid reads dsMemCard directly. In each column the first text names the dataset field and the
// second is the heading: field 余额 appears under 余额/次数. Renaming a heading is harmless, but the
// field name has to match the query.
void TfrmMemCardMgr::BuildGrid()
{
    DBAdvStringGrid = new DataGrid(&dsMemCard, this);
    DBAdvStringGrid->setObjectName(QStringLiteral("DBAdvStringGrid"));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    DBAdvStringGrid->source()->setColumns({{QStringLiteral("会员卡编号"), QStringLiteral("会员卡编号"), {}, {}},
                                           {QStringLiteral("类别名称"), QStringLiteral("类别名称"), {}, {}},
                                           {QStringLiteral("发卡日期"), QStringLiteral("发卡日期"), {}, {}},
                                           {QStringLiteral("姓名"), QStringLiteral("姓名"), {}, {}},
                                           {QStringLiteral("性别"), QStringLiteral("性别"), {}, {}},
                                           {QStringLiteral("职务"), QStringLiteral("职务"), {}, {}},
                                           {QStringLiteral("手机"), QStringLiteral("手机"), {}, {}},
                                           {QStringLiteral("余额"), QStringLiteral("余额/次数"), kMoneyMask, right},
                                           {QStringLiteral("累计消费金额"), QStringLiteral("累计消费"), kMoneyMask, right},
                                           {QStringLiteral("积分"), QStringLiteral("积分"), {}, right},
                                           {QStringLiteral("备注"), QStringLiteral("备注"), {}, {}}});
    // A view does not own its delegate, so the grid is also passed as its parent. The delegate
    // points to dsMemCard as well, and the destructor removes it together with the grid, before
    // the dataset goes.
    DBAdvStringGrid->setItemDelegate(new MemberCardGridDelegate(&dsMemCard, DBAdvStringGrid));
    ui::connectGuarded(DBAdvStringGrid, &QAbstractItemView::clicked, this, &TfrmMemCardMgr::DBAdvStringGridClick);
    // Keys pressed in the grid take the same path as a click, so moving through the cards by
    // keyboard has the same effect as using the mouse.
    ui::connectGuarded(DBAdvStringGrid, &DataGrid::keyPressed, this, &TfrmMemCardMgr::DBAdvStringGridClick);
    ui::connectGuarded(DBAdvStringGrid, &QAbstractItemView::doubleClicked, this,
                       &TfrmMemCardMgr::DBAdvStringGridDblClick);
}

// Can be called again to reload. The old class nodes are detached and deleted first, so no class
// appears twice, and the selection returns to the root.
void TfrmMemCardMgr::LoadCardClassTree()
{
    qDeleteAll(RootNode->takeChildren());
    for (const CardClassEntry &c : m_dm.MemberCardClasses()) {
        // Code 01 with name A gives "(01) A". No separate data is stored on the node, so this text
        // is where the code can be read back; changing its format affects whoever reads it.
        auto *node = new QTreeWidgetItem(RootNode, {QStringLiteral("(") + c.code + QStringLiteral(") ") + c.name});
        node->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    RootNode->setExpanded(true);
    TreeViewCardType->setCurrentItem(RootNode);
}

// Sets the starting state before the first load: an empty filter and page 1. The counts are
// written after the refresh so that they show the figures it leaves behind.
void TfrmMemCardMgr::FormCreate()
{
    m_filter = {};
    CurrentPage = 1;
    BtnRefreshClick();
    ShowPageCounts();
    // Recharging needs its own right. Without it the button stays visible but cannot be pressed.
    ToolButton8->setEnabled(m_dm.Rights().CanMCPlusMoney);
}

// Copies the current counters into the labels and computes nothing. It has to be called after
// whatever changes PageCount, CurrentPage or RecordCount, or the labels show old figures.
void TfrmMemCardMgr::ShowPageCounts()
{
    lblPageCount->setText(QStringLiteral("总页数：%1  当前第：%2 页").arg(PageCount).arg(CurrentPage));
    lblDisplayCount->setText(QStringLiteral("总记录数：%1").arg(RecordCount));
}

// The order is part of the contract, since BuildToolBar hands out the state codes by position. The
// pointers are usable once that function has created the buttons.
QList<QToolButton *> TfrmMemCardMgr::StateButtons() const
{
    return {BtnDJ, BtnGS, BtnZX};
}

} // namespace tillora
