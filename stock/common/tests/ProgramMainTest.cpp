/*
 * Runs StockProgramMain with argument lists and checks its return value, the boxes it shows and
 * whether the modal loader was reached. bill(), query() and levels() build the three loader
 * shapes, and each writes what it was given into the shared member call, which a test reads after
 * the run together with boxes, StoreRoom and UserInfo. A return of 0 covers both a normal run and
 * a refusal shown as information, while 1 goes with an error box. SetUp has to add its rows before
 * a run, because the warehouse and user look-ups read them.
 */
#include "stock/testing/StockFixture.h"
#include "stock/ProgramMain.h"
#include <QApplication>
#include <stdexcept>

namespace stock {
namespace {

using testing::StockFixture;

// What a modal loader was called with.
struct LoaderCall {
    int calls = 0;
    QString warehouse;
    int billType = -1;
    int mode = -1;
    QString refusal; // the loader's error text
};

class ProgramMainTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // A failed assertion or a skip in the base SetUp only leaves that function, so it is
        // tested here; otherwise the inserts would run on a connection that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        admin.execute("INSERT INTO SR_Sys_User (YongHuBM, YongHuXM, ZhuXiaoBZ) VALUES ('9', '已注销', 1)");
        admin.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangLB, QiYongBZ) VALUES ('00009', '停用库', 0, 0)");
        admin.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangLB, ZhuXiaoBZ) VALUES ('00008', '注销库', 0, 1)");
        // The one usable extra warehouse. ChuKuFS and JiJiaFS get different values, so a mix-up of
        // the two columns would fail the test.
        admin.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangZG, KuFangLB, ChuKuFS, JiJiaFS) "
                      "VALUES ('00002', '总仓', '1', 0, 1, 3)");
        createSysData();
    }

    // The lambda captures this and writes into the fixture, so a loader must not be used after its
    // test has ended. An empty refusal means that the loader succeeded.
    BillProgram bill()
    {
        return {[this](QString &err, int type, int mode) {
            ++call.calls;
            call.billType = type;
            call.mode = mode;
            err = call.refusal;
        }};
    }
    QueryProgram query()
    {
        return {[this](QString &err, const QString &warehouse, int mode) {
            ++call.calls;
            call.warehouse = warehouse;
            call.mode = mode;
            err = call.refusal;
        }};
    }
    LevelsProgram levels()
    {
        return {[this](QString &err, const QString &warehouse) {
            ++call.calls;
            call.warehouse = warehouse;
            err = call.refusal;
        }};
    }

    int run(const ModalLoader &loader, const QStringList &argv)
    {
        // The arguments pass through commandLineArguments first, so a test can give quoted or
        // empty ones just as a command line would.
        return StockProgramMain("商品出库单", commandLineArguments(argv), loader);
    }

    void expectOneBox(const QString &text, ui::Icon icon = ui::Icon::Information)
    {
        // Stops the helper before last() is used on an empty list. It ends only this helper, and
        // the calling test goes on.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, text);
        EXPECT_EQ(boxes.last().icon, icon);
        if (icon == ui::Icon::Information) {
            EXPECT_EQ(boxes.last().caption, "VQ提示");
        }
    }

    LoaderCall call;
};

TEST(CommandLine, EmptyQuotedArgumentsAreNotCountedAndQuotesGoAway)
{
    EXPECT_EQ(commandLineArguments({"00001", "0", "0", ""}), QStringList({"00001", "0", "0"}));
    // The empty pair of quotes is dropped and the later arguments move up, so four become three.
    EXPECT_EQ(commandLineArguments({"00001", "\"\"", "0", "1"}), QStringList({"00001", "0", "1"}));
    EXPECT_EQ(commandLineArguments({"\"00001\"", "a b"}), QStringList({"00001", "a b"}));
}

TEST_F(ProgramMainTest, WrongArgumentCountsEndAfterTheBox)
{
    // Elsewhere bill and query programs run with four arguments and levels with two; each case
    // here has fewer or more than that.
    const std::pair<ModalLoader, QStringList> cases[] = {
        {bill(), {"00001", "5", "0"}},
        {bill(), {"00001", "5", "0", ""}}, // an empty pair of quotes in the user's place
        {bill(), {"00001", "5", "0", "1", "x"}},
        {query(), {"00001", "1"}},
        {levels(), {"00001"}},
        {levels(), {"00001", "0", "0", "1"}},
    };
    for (const auto &[loader, argv] : cases) {
        // The recorder is shared by all cases, so it is emptied to make the count of one hold for
        // each case.
        boxes.clear();
        EXPECT_EQ(run(loader, argv), 0);
        expectOneBox("参数数量不正确！");
    }
    // call is not reset in the loop, so one zero here covers all the cases.
    EXPECT_EQ(call.calls, 0);
}

TEST_F(ProgramMainTest, BillProgramLooksUpWarehouseAndUserAndCallsItsLoader)
{
    // The order is warehouse, bill type, mode, user. KuFangZGMC was not inserted with the
    // warehouse: it is the name of user 1, found through KuFangZG.
    EXPECT_EQ(run(bill(), {"00002", "4", "2", "1"}), 0);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.billType, 4);
    EXPECT_EQ(call.mode, 2);
    EXPECT_EQ(StoreRoom.KuFangBM, "00002");
    EXPECT_EQ(StoreRoom.KuFangMC, "总仓");
    EXPECT_EQ(StoreRoom.KuFangZG, "1");
    EXPECT_EQ(StoreRoom.KuFangZGMC, "系统管理员");
    EXPECT_EQ(StoreRoom.KuFangLB, 0);
    EXPECT_EQ(StoreRoom.ChuKuFS, 1);
    EXPECT_EQ(StoreRoom.JiJiaFS, 3);
    EXPECT_EQ(UserInfo.YongHuBM, "1");
    EXPECT_EQ(UserInfo.YongHuXM, "系统管理员");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "商品出库单");
}

TEST_F(ProgramMainTest, UnknownDisabledOrCancelledWarehouseAndUnknownUser)
{
    // The warehouse -1 is refused for a query program, although a levels program accepts it.
    const std::pair<QStringList, QString> cases[] = {
        {{"00077", "0", "0", "1"}, "该库房未定义，请检查参数设置！"},
        {{"00009", "0", "0", "1"}, "该库房未定义，请检查参数设置！"}, // disabled
        {{"00008", "0", "0", "1"}, "该库房未定义，请检查参数设置！"}, // cancelled
        {{"-1", "0", "0", "1"}, "该库房未定义，请检查参数设置！"},
        {{"00001", "0", "0", "77"}, "该用户未定义，请检查参数设置！"},
        {{"00001", "0", "0", "9"}, "该用户未定义，请检查参数设置！"}, // cancelled user
    };
    for (const auto &[argv, text] : cases) {
        boxes.clear();
        EXPECT_EQ(run(query(), argv), 0);
        expectOneBox(text);
    }
    EXPECT_EQ(call.calls, 0);
}

TEST_F(ProgramMainTest, BillTypeThatIsNoWholeNumberEndsWithTheConversionError)
{
    // Warehouse 00001 and user 1 are valid, so the bill type is the only cause. Below, 2.5 as the
    // mode is refused too and not rounded.
    EXPECT_EQ(run(bill(), {"00001", "x", "0", "1"}), 1);
    expectOneBox("“x”不是有效的整数", ui::Icon::Error);
    boxes.clear();
    EXPECT_EQ(run(bill(), {"00001", "0", "2.5", "1"}), 1);
    expectOneBox("“2.5”不是有效的整数", ui::Icon::Error);
    EXPECT_EQ(call.calls, 0);
}

TEST_F(ProgramMainTest, LevelsbookForAllWarehousesSkipsTheWarehouseLookUp)
{
    // The second argument is the user, who is still looked up although StoreRoom stays empty.
    EXPECT_EQ(run(levels(), {"-1", "1"}), 0);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(call.warehouse, "-1");
    EXPECT_EQ(StoreRoom.KuFangBM, "");
    EXPECT_EQ(StoreRoom.KuFangMC, "");
    EXPECT_EQ(UserInfo.YongHuBM, "1");
}

TEST_F(ProgramMainTest, QueryProgramsPassViewModeZeroAndIgnoreTheMiddleArguments)
{
    // The same x would be a conversion error in a bill program. mode starts at -1, so the 0 must
    // have come from the call.
    EXPECT_EQ(run(query(), {"00001", "x", "y", "1"}), 0);
    EXPECT_EQ(call.warehouse, "00001");
    EXPECT_EQ(call.mode, 0);
}

TEST_F(ProgramMainTest, LoaderErrorTextIsShownAndEndsTheProgram)
{
    // Set before the run, because the loader copies it into err when it is called.
    call.refusal = "参数错误：出库类别无效！";
    EXPECT_EQ(run(bill(), {"00001", "9", "0", "1"}), 0);
    expectOneBox("参数错误：出库类别无效！");
}

TEST_F(ProgramMainTest, DatabaseFailureDuringTheLookUpsShowsTheErrorBox)
{
    // Dropped after SetUp has connected, so the connection still works and it is the look-up that
    // fails.
    admin.execute("DROP VIEW v_SR_Sys_User");
    EXPECT_EQ(run(bill(), {"00001", "0", "0", "1"}), 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    EXPECT_EQ(call.calls, 0);
}

TEST(ProgramLoader, ExceptionBecomesPrefixAndMessage)
{
    // The old text shows that a run without an exception also clears the error.
    QString error = "old";
    RunLoader(error, "加载商品出库窗口出错: ", [] {});
    EXPECT_EQ(error, "");
    RunLoader(error, "加载商品出库窗口出错: ", [] { throw std::runtime_error("窗口创建失败"); });
    EXPECT_EQ(error, "加载商品出库窗口出错: 窗口创建失败");
}

} // namespace
} // namespace stock
