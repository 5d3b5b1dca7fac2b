/*
 * Builds the frameless main window from a menu bar, a top bar with tool buttons and a clock, a
 * grey middle panel and a bottom bar naming the operator and the shop. The constructor creates the
 * widgets first, and FormCreate then fills the labels and switches entries on or off by the
 * operator's rights and the system options. Menu entries reach their handlers through member
 * pointers listed in BuildMenus. A timer ticking once a second keeps the clock and date current.
 */
#include "TfrmMain.h"
#include "Captions.h"
#include "TDMod.h"
#include "ui/GuardedHandler.h"
#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tillora {

namespace {

// The middle panel's colour 6710886 (0x666666).
const QColor kMiddleColour(0x66, 0x66, 0x66);
// Other heights are derived from this one: the tool buttons get 57 - 4 = 53 pixels, the separator
// 57 - 16 = 41 and the banner the full 57.
constexpr int kTopBarHeight = 57;
constexpr int kBottomBarHeight = 22;

// The button belongs to parent, which deletes it. The caller still has to put it into a layout and
// connect its click.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedHeight(kTopBarHeight - 4);
    button->setMinimumWidth(72);
    return button;
}

} // namespace

// The handlers use dm long after construction, so it must outlive the window. Without a frame
// there is no title bar to close the window by; ToolButton8 offers that instead.
TfrmMain::TfrmMain(TDMod &dm, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_dm(dm)
{
    setWindowTitle("Kestrun通用收银及会员管理系统");
    // Has to come before BuildTopBar, which connects tool buttons to the actions N3 and N12
    // created here.
    BuildMenus();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildTopBar());
    // The two bars have fixed heights, so the stretch of 1 gives the middle panel the rest of the
    // window.
    layout->addWidget(BuildMiddle(), 1);
    layout->addWidget(BuildBottomBar());
    setCentralWidget(central);

    // The available geometry leaves out areas such as the taskbar. primaryScreen() can be null,
    // and the window then keeps its default size.
    if (QScreen *screen = QApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    ui::connectGuarded(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

    FormCreate();
    // The first timeout comes only after 1000 ms, so one call by hand keeps the clock from
    // starting blank.
    Timer1Timer();
    Timer1->start();
}

void TfrmMain::BuildMenus()
{
    // The menu table.
    struct Entry {
        QAction *TfrmMain::*action; // nullptr: a separator
        const char *name;
        const char *caption;
        void (TfrmMain::*handler)();
    };
    // Adds one menu and stores it and its actions in the members the entries point to, which lets
    // FormCreate switch the actions by name. The entries appear in the order of the list.
    const auto menu = [this](QMenu *TfrmMain::*member, const QString &title, std::initializer_list<Entry> list) {
        QMenu *m = menuBar()->addMenu(title);
        this->*member = m;
        for (const Entry &e : list) {
            // Tested before anything else is read from the entry: a separator has neither an
            // action member to assign to nor a handler to connect.
            if (!e.action) {
                m->addSeparator();
                continue;
            }
            QAction *a = m->addAction(QString::fromUtf8(e.caption));
            a->setObjectName(QString::fromLatin1(e.name));
            ui::connectGuarded(a, &QAction::triggered, this, e.handler);
            this->*e.action = a;
        }
    };
    using M = TfrmMain;
    menu(&M::MenuMemberCard, "会员卡管理",
         {{&M::N3, "N3", "会员卡管理", &M::N3Click},
          {&M::N33, "N33", "会员卡快捷扣款", &M::N33Click},
          {&M::N35, "N35", "会员促销短信", &M::N35Click},
          {&M::N9, "N9", "充值消费报表", &M::N9Click},
          {&M::N30, "N30", "会员卡消费查询", &M::N30Click}});
    menu(&M::MenuSales, "销售管理",
         {{&M::N13, "N13", "商品销售", &M::N13Click},
          {&M::N28, "N28", "帐单查询", &M::N28Click},
          {&M::N12, "N12", "当日汇总报表", &M::N12Click},
          {&M::N29, "N29", "历史汇总报表", &M::N29Click},
          {&M::N11, "N11", "营业汇总", &M::N11Click}});
    menu(&M::MenuStock, "库存管理",
         {{&M::N17, "N17", "采购入库", &M::N17Click},
          {&M::N18, "N18", "退货出库", &M::N18Click},
          {&M::N19, "N19", "报损出库", &M::N19Click},
          {nullptr, "", "", nullptr},
          {&M::N21, "N21", "库存查询", &M::N21Click},
          {&M::N4, "N4", "收支明细查询", &M::N4Click},
          {&M::N34, "N34", "收支汇总查询", &M::N34Click},
          {nullptr, "", "", nullptr},
          {&M::N23, "N23", "期初盘点", &M::N23Click},
          {&M::N36, "N36", "期间盘点", &M::N36Click},
          {&M::N24, "N24", "期末盘点", &M::N24Click}});
    menu(&M::MenuSystem, "系统管理",
         {{&M::N10, "N10", "收银员管理", &M::N10Click},
          {&M::N14, "N14", "经营参数", &M::N14Click},
          {&M::N26, "N26", "商品类型设置", &M::N26Click},
          {&M::N27, "N27", "商品设置", &M::N27Click},
          {&M::N25, "N25", "会员卡类别设置", &M::N25Click},
          {&M::N31, "N31", "数据备份", &M::N31Click},
          {&M::N32, "N32", "数据还原", &M::N32Click},
          {&M::N37, "N37", "开业初始化", &M::N37Click},
          {&M::N15, "N15", "修改密码", &M::N15Click}});
}

QWidget *TfrmMain::BuildTopBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName("TopBar");
    bar->setFixedHeight(kTopBarHeight);
    bar->setAttribute(Qt::WA_StyledBackground);
    // The rule names #TopBar, so the buttons and labels inside do not take on the gradient too. It
    // works only as long as the object name set above stays the same.
    bar->setStyleSheet("#TopBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f6fa, stop:1 #d5dbe6); }");

    Banner = new QLabel(kCaptionKestrun, bar);
    Banner->setObjectName("Banner");
    Banner->setAlignment(Qt::AlignCenter);
    Banner->setFixedSize(200, kTopBarHeight);
    Banner->setStyleSheet("#Banner { color: white; font-size: 20px; font-weight: bold; "
                          "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1f4e8c, stop:1 #3c8dcf); }");

    ToolButton5 = toolButton(bar, "ToolButton5", "会员卡管理", QStyle::SP_FileDialogContentsView);
    ToolButton10 = toolButton(bar, "ToolButton10", "商品销售", QStyle::SP_DialogApplyButton);
    ToolButton1 = toolButton(bar, "ToolButton1", "汇总报表", QStyle::SP_FileDialogDetailedView);
    ToolButton8 = toolButton(bar, "ToolButton8", "退出系统", QStyle::SP_DialogCloseButton);
    // ToolButton5 and ToolButton1 do what N3 and N12 do.
    connect(ToolButton5, &QToolButton::clicked, N3, &QAction::trigger);
    // Here the menu follows the button: N13Click calls this same handler, so both ways into sales
    // run the same steps.
    ui::connectGuarded(ToolButton10, &QToolButton::clicked, this, &TfrmMain::ToolButton10Click);
    connect(ToolButton1, &QToolButton::clicked, N12, &QAction::trigger);
    ui::connectGuarded(ToolButton8, &QToolButton::clicked, this, &TfrmMain::ToolButton8Click);
    auto *separator = new QWidget(bar);
    separator->setFixedSize(1, kTopBarHeight - 16);
    separator->setStyleSheet("background: #9aa4b5;");

    PanelClock = new QWidget(bar);
    PanelClock->setObjectName("PanelClock");
    // The fixed width keeps the bar's layout still while the texts change.
    PanelClock->setFixedWidth(190);
    LabelClock = new QLabel(PanelClock);
    LabelClock->setAlignment(Qt::AlignCenter);
    LabelClock->setStyleSheet("font-size: 20px; font-weight: bold; color: #1f4e8c;");
    LabelDate = new QLabel(PanelClock);
    LabelDate->setAlignment(Qt::AlignCenter);
    auto *clock = new QVBoxLayout(PanelClock);
    clock->setContentsMargins(4, 2, 4, 2);
    clock->setSpacing(0);
    clock->addWidget(LabelClock);
    clock->addWidget(LabelDate);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(4);
    layout->addWidget(Banner);
    layout->addSpacing(8);
    layout->addWidget(ToolButton5);
    layout->addWidget(ToolButton10);
    layout->addWidget(ToolButton1);
    layout->addWidget(separator);
    layout->addWidget(ToolButton8);
    // Takes up the spare width and so pushes the clock to the right edge.
    layout->addStretch(1);
    layout->addWidget(PanelClock);
    return bar;
}

QWidget *TfrmMain::BuildMiddle()
{
    PanelMiddle = new QWidget(this);
    PanelMiddle->setObjectName("PanelMiddle");
    // A child widget normally lets its parent's background show through. With this set, it fills
    // itself with the palette's Window colour, which is changed next.
    PanelMiddle->setAutoFillBackground(true);
    QPalette palette = PanelMiddle->palette();
    palette.setColor(QPalette::Window, kMiddleColour);
    PanelMiddle->setPalette(palette);

    Image2 = new QLabel(PanelMiddle);
    Image2->setAlignment(Qt::AlignCenter);
    auto *layout = new QGridLayout(PanelMiddle);
    layout->addWidget(Image2, 0, 0, Qt::AlignCenter);

    // Holds the focus so that no entry box or button of the window has it.
    FocusButton = new QPushButton(PanelMiddle);
    // Placed by hand and not added to the grid, so it takes no space from the picture. It still
    // has to be a visible widget to be able to take the focus.
    FocusButton->setGeometry(0, 0, 1, 1);
    FocusButton->setFlat(true);
    // Giving the window the focus now gives it to this button.
    setFocusProxy(FocusButton);
    return PanelMiddle;
}

QWidget *TfrmMain::BuildBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBottomBarHeight);
    // These three labels stay empty until FormCreate fills them.
    Label2 = new QLabel(bar);
    Label4 = new QLabel(bar);
    Label5 = new QLabel(bar);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(4);
    layout->addWidget(new QLabel("收银员:", bar));
    layout->addWidget(Label2);
    layout->addSpacing(24);
    layout->addWidget(new QLabel("登录时间:", bar));
    layout->addWidget(Label4);
    layout->addSpacing(24);
    layout->addWidget(Label5, 1);
    return bar;
}

// The later steps only switch entries off, so an entry stays enabled only if no step objects. For
// example, CanStockIn enables N17 at first, but with SysOpt_CanUsedStore false it ends up
// disabled.
void TfrmMain::FormCreate()
{
    // Rights, then the system operator's entries, then the stock switch,
    // which wins over the rights.
    const OperatorRights &rights = m_dm.Rights();
    const TSysOptions &options = m_dm.SysOptions();
    N3->setEnabled(rights.CanMemberBusiness);
    // The tool button is connected to the action but does not follow its enabled state, so the two
    // are switched together.
    ToolButton5->setEnabled(rights.CanMemberBusiness);
    N13->setEnabled(rights.CanOrderDish);
    ToolButton10->setEnabled(rights.CanOrderDish);
    N11->setEnabled(rights.CanBusinessSum);
    N17->setEnabled(rights.CanStockIn);
    N18->setEnabled(rights.CanReturnOut);
    N19->setEnabled(rights.CanLossOut);
    N23->setEnabled(rights.CanOpeningCount);
    N36->setEnabled(rights.CanPeriodCount);
    N24->setEnabled(rights.CanClosingCount);
    N33->setEnabled(rights.CanQuickDeduct);
    N35->setEnabled(rights.CanSendSms && options.SysOpt_CanUsedSms);
    // These entries have no right of their own among the lines above. N15, the password change, is
    // not in the list and stays open to other operators.
    if (!m_dm.IsSystemOperator()) {
        for (QAction *a : {N25, N26, N27, N10, N14, N31, N32, N37})
            a->setEnabled(false);
    }
    // N21, N4 and N34 are not tied to a right, so this switch alone turns them off.
    if (!options.SysOpt_CanUsedStore) {
        for (QAction *a : {N17, N18, N19, N21, N4, N34, N23, N24, N36})
            a->setEnabled(false);
    }

    Label2->setText(m_dm.UserName() + "(" + m_dm.UserID() + ")");
    // Taken once while the window is being built, so it stands as the login time and does not move
    // with the clock.
    Label4->setText(QTime::currentTime().toString("HH:mm:ss"));

    db::Dataset &pare = m_dm.ADOTableSysPare;
    pare.open();
    // Unlike the parameter table, this query is left open when the method returns.
    m_dm.ADOQueryServices.open();
    const bool hasRow = !pare.isEmpty();
    // Without a row each value is an empty string, so the bottom bar shows just the captions.
    auto column = [&](const char *name) { return hasRow ? pare.asString(QString::fromUtf8(name)) : QString(); };
    Label5->setText("单位:" + column("单位名称") + "  地址:" + column("地址") + "  电话:" + column("电话"));
    pare.close();

    // The picture is optional: a missing or unreadable file leaves the panel grey.
    QPixmap picture;
    // The path is relative and is looked up from the process's current directory.
    if (picture.load("etc/picture.jpg"))
        Image2->setPixmap(picture);
}

// The date is set on each tick as well, so it turns over at midnight in a window that is left
// open.
void TfrmMain::Timer1Timer()
{
    const QLocale locale = QLocale::system();
    const QDate today = QDate::currentDate();
    LabelClock->setText(QTime::currentTime().toString("HH:mm:ss"));
    LabelDate->setText(locale.toString(today, QLocale::ShortFormat) + " " + locale.toString(today, "dddd"));
}

} // namespace tillora
