/*
 * Checks what the main window shows and enables once it is built. Tests write rights, switches,
 * the parameters row or a picture file first and then call start(), because the window takes them
 * up as it is created; a second start() in a test destroys the first window. Enabled entries are
 * compared as whole sets of object names, so an entry that is wrongly on fails just like one that
 * is wrongly off.
 */
#include "MainWindowFixture.h"
#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QApplication>
#include <set>

namespace tillora {

namespace {

// Entry names whose action or tool button is enabled.
std::set<QString> enabledEntries(TfrmMain &w)
{
    std::set<QString> names;
    for (QAction *a : w.findChildren<QAction *>()) {
        // Unnamed actions are left out, since they could not be told apart in the comparison.
        if (!a->objectName().isEmpty() && a->isEnabled())
            names.insert(a->objectName());
    }
    // Tool buttons are not actions of their own name, so these four are looked at one by one.
    for (QToolButton *b : {w.ToolButton5, w.ToolButton10, w.ToolButton1, w.ToolButton8}) {
        if (b->isEnabled())
            names.insert(b->objectName());
    }
    return names;
}

std::set<QString> names(std::initializer_list<const char *> list)
{
    std::set<QString> set;
    for (const char *n : list)
        set.insert(QString::fromLatin1(n));
    return set;
}

// Captions of a menu's entries, "-" for a separator, "name=caption" otherwise.
QStringList entries(QMenu *menu)
{
    QStringList list;
    for (QAction *a : menu->actions())
        list << (a->isSeparator() ? QString("-") : a->objectName() + "=" + a->text());
    return list;
}

QString artifactDir()
{
    // The folder lies beside the binaries' directory; mkpath also succeeds when it already exists.
    const QString dir = QDir(TILLORA_BIN_DIR "/../test-artifacts").absolutePath();
    QDir().mkpath(dir);
    return dir;
}

} // namespace

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, EntriesAreEnabledByRightsThenSystemOperatorThenStockSwitch)
{
    // The groups follow the condition that turns them on. These are on in each case below,
    // whatever the rights and switches.
    const auto always = names({"N9", "N30", "N28", "N12", "N29", "N15", "ToolButton1", "ToolButton8"});
    // The stock switch alone turns these on; the next group needs the switch and a right for the
    // entry as well.
    const auto stockQueries = names({"N21", "N4", "N34"});
    const auto stockWithRights = names({"N17", "N18", "N19", "N23", "N36", "N24"});
    // These belong to the operator 000000 and stay off even for a cashier with every right.
    const auto system = names({"N10", "N14", "N26", "N27", "N25", "N31", "N32", "N37"});
    const auto sales = names({"N3", "ToolButton5", "N33", "N13", "ToolButton10", "N11"});
    auto join = [](std::initializer_list<std::set<QString>> sets) {
        std::set<QString> all;
        for (const auto &s : sets)
            all.insert(s.begin(), s.end());
        return all;
    };
    struct Case {
        const char *name;
        QString code;
        bool allRights;
        QStringList rights;
        bool store;
        bool sms;
        std::set<QString> expected;
    };
    // Each row adds up the groups it should see. For example, the period count right with stock on
    // gives the constant entries, the three stock queries and N36, but none of the other stock
    // entries; with stock off, two stock rights give nothing beyond the constant ones.
    const Case cases[] = {
        {"system operator without rights", "000000", false, {}, true, true, join({always, stockQueries, system})},
        {"every right, stock switched off", "000001", true, {}, false, true, join({always, sales, names({"N35"})})},
        {"every right, stock and text messages on", "000001", true, {}, true, true,
         join({always, sales, names({"N35"}), stockQueries, stockWithRights})},
        {"text messages without the platform", "000001", false, {"启用允许发送短信"}, false, false, always},
        {"text messages with the platform", "000001", false, {"启用允许发送短信"}, false, true,
         join({always, names({"N35"})})},
        {"one stock right", "000001", false, {"启用允许期间盘点"}, true, false,
         join({always, stockQueries, names({"N36"})})},
        {"stock right while stock is off", "000001", false, {"启用允许入库", "启用允许期末盘点"}, false, false, always},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both are written before start(), and every row sets all of them, so nothing carries over
        // from the row before.
        setRights(c.code, c.allRights, c.rights);
        setStockAndSms(c.store, c.sms);
        const QString password = c.code == "000000" ? "0000" : "1234";
        TfrmMain &w = start(c.code, password);
        EXPECT_EQ(enabledEntries(w), c.expected);
    }
}

TEST_F(MainWindow, TheSystemOperatorWithEveryRightReachesEveryEntry)
{
    // The rights of a cashier and the standing of the system operator add up: all the groups of
    // the test above together make these 32 names.
    setRights("000000", true);
    setStockAndSms(true, true);
    TfrmMain &w = start("000000", "0000");
    EXPECT_EQ(enabledEntries(w),
              names({"N3",  "ToolButton5", "N33", "N35", "N13", "ToolButton10", "N11", "N17", "N18", "N19", "N21",
                     "N4",  "N34", "N23", "N36", "N24", "N10", "N14", "N26", "N27", "N25", "N31", "N32", "N37",
                     "N15", "ToolButton8", "N9", "N30", "N28", "N12", "N29", "ToolButton1"}));
}

TEST_F(MainWindow, MenusToolButtonsAndCaptionAsTheVenueKnowsThem)
{
    TfrmMain &w = start();
    EXPECT_EQ(w.windowTitle(), "Kestrun通用收银及会员管理系统");
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    // The frameless window fills the screen's available area, which leaves out a task bar.
    EXPECT_EQ(w.geometry(), QApplication::primaryScreen()->availableGeometry());

    QStringList titles;
    for (QAction *a : w.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"会员卡管理", "销售管理", "库存管理", "系统管理"}));
    EXPECT_EQ(entries(w.MenuMemberCard),
              (QStringList{"N3=会员卡管理", "N33=会员卡快捷扣款", "N35=会员促销短信", "N9=充值消费报表",
                           "N30=会员卡消费查询"}));
    EXPECT_EQ(entries(w.MenuSales), (QStringList{"N13=商品销售", "N28=帐单查询", "N12=当日汇总报表",
                                                 "N29=历史汇总报表", "N11=营业汇总"}));
    EXPECT_EQ(entries(w.MenuStock),
              (QStringList{"N17=采购入库", "N18=退货出库", "N19=报损出库", "-", "N21=库存查询", "N4=收支明细查询",
                           "N34=收支汇总查询", "-", "N23=期初盘点", "N36=期间盘点", "N24=期末盘点"}));
    EXPECT_EQ(entries(w.MenuSystem),
              (QStringList{"N10=收银员管理", "N14=经营参数", "N26=商品类型设置", "N27=商品设置",
                           "N25=会员卡类别设置", "N31=数据备份", "N32=数据还原", "N37=开业初始化", "N15=修改密码"}));
    EXPECT_EQ(w.ToolButton5->text(), "会员卡管理");
    EXPECT_EQ(w.ToolButton10->text(), "商品销售");
    EXPECT_EQ(w.ToolButton1->text(), "汇总报表");
    EXPECT_EQ(w.ToolButton8->text(), "退出系统");
    EXPECT_EQ(w.Banner->text(), "Kestrun科技");
}

TEST_F(MainWindow, BottomBarShowsOperatorLogonTimeAndBusiness)
{
    TfrmMain &w = start();
    EXPECT_EQ(w.Label2->text(), "王丽(000001)");
    // The time depends on the run, so only its form is checked.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(w.Label4->text()).hasMatch())
        << w.Label4->text().toStdString();
    EXPECT_EQ(w.Label5->text(), "单位:星光酒吧  地址:滨江路8号  电话:0571-88886666");
    EXPECT_TRUE(dm->ADOQueryServices.isOpen());
    EXPECT_FALSE(dm->ADOTableSysPare.isOpen());

    // With no parameters row the captions stay and their values are empty. The new start()
    // destroys the first window, so w must not be used after it.
    exec("delete from T_经营参数");
    TfrmMain &bare = start();
    EXPECT_EQ(bare.Label5->text(), "单位:  地址:  电话:");
}

TEST_F(MainWindow, ClockShowsTimeDateAndWeekdayEverySecond)
{
    TfrmMain &w = start();
    EXPECT_EQ(w.Timer1->interval(), 1000);
    EXPECT_TRUE(w.Timer1->isActive());
    // Clearing the label and calling the timer's handler directly shows that one tick fills it,
    // without waiting a second.
    w.LabelClock->clear();
    w.Timer1Timer();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(w.LabelClock->text()).hasMatch());
    const QDate today = QDate::currentDate();
    // The time has a fixed form, but the date and weekday follow the system's locale, so the
    // expected text is built from the same locale.
    const QLocale locale = QLocale::system();
    EXPECT_EQ(w.LabelDate->text(),
              locale.toString(today, QLocale::ShortFormat) + " " + locale.toString(today, "dddd"));
}

class MainWindowPicture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The working directory belongs to the whole process, so it is kept here and put back in
        // TearDown for the tests that follow.
        previous = QDir::currentPath();
        QDir::setCurrent(baseDir()); // the picture is read relative to the working directory
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        MainWindowFixture::TearDown();
    }
    QString previous;
};

TEST_F(MainWindowPicture, MissingOrUnreadablePictureLeavesTheGreyPanelWithoutABox)
{
    ASSERT_FALSE(QFile::exists("etc/picture.jpg"));
    TfrmMain &w = start();
    EXPECT_TRUE(w.Image2->pixmap().isNull());
    EXPECT_EQ(boxes.count(), 0);

    // Opening for writing creates the file but no directory, so etc must already exist here.
    QFile broken("etc/picture.jpg");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // The picture is read when a window is created, so the broken file needs a new start.
    TfrmMain &again = start();
    EXPECT_TRUE(again.Image2->pixmap().isNull());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(MainWindowPicture, ShowsThePictureCentredAndRendersTheWindow)
{
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x60, 0xa0));
    // The temporary painter ends with this statement, which releases the image before it is saved.
    QPainter(&picture).fillRect(40, 40, 240, 120, QColor(0xf0, 0xc0, 0x30));
    ASSERT_TRUE(QDir().mkpath("etc"));
    ASSERT_TRUE(picture.save("etc/picture.jpg", "JPEG"));

    TfrmMain &w = start();
    ASSERT_FALSE(w.Image2->pixmap().isNull());
    // The picture keeps its own size and is not stretched to the panel.
    EXPECT_EQ(w.Image2->pixmap().size(), QSize(320, 200));

    // A fixed size replaces the screen-wide geometry, so the measurements do not depend on the
    // screen. Layout and painting then need the event loop to run before the grab.
    w.setGeometry(0, 0, 1280, 800);
    w.show();
    QApplication::processEvents();
    const QImage shot = w.grab().toImage();
    const QString file = artifactDir() + "/main-window.png";
    ASSERT_TRUE(shot.save(file));

    // Bars of their heights, the middle grey around the centred picture.
    EXPECT_EQ(w.findChild<QWidget *>("TopBar")->height(), 57);
    EXPECT_EQ(w.Label5->parentWidget()->height(), 22);
    // The panel's geometry is relative to the central widget; adding that widget's position gives
    // window coordinates, the ones the grabbed image uses.
    const QRect middle = w.PanelMiddle->geometry().translated(w.centralWidget()->pos());
    // Ten pixels inside the lower left corner lies outside the centred 320 by 200 picture, so the
    // panel's own colour shows there.
    EXPECT_EQ(shot.pixelColor(middle.left() + 10, middle.bottom() - 10), QColor(0x66, 0x66, 0x66));
    const QPoint centre = w.Image2->mapTo(&w, w.Image2->rect().center());
    // Two pixels of tolerance allow for the rounding of odd margins.
    EXPECT_NEAR(centre.x(), middle.center().x(), 2);
    EXPECT_NEAR(centre.y(), middle.center().y(), 2);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(MainWindow, ExitButtonClosesTheWindowWithoutAsking)
{
    TfrmMain &w = start();
    w.show();
    w.ToolButton8->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(boxes.count(), 0);
}

} // namespace tillora
