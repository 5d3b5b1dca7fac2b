// Opening, laying out, cancelling and closing the sales screen.
#include "DataGrid.h"
#include "NumericEdit.h"
#include "OrderDishFixture.h"
#include "db/StoredProc.h"
#include "ui/UpDown.h"
#include "ui/testing/ModalDriver.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace tillora {

namespace {

// Reads column 0 of the root nodes only. Child nodes are left out, so a test that cares about the
// categories has to walk down to them itself.
QStringList topLevelTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// Titles come from the model, not from the view, so the list follows the model's column order and
// would also include a column the view hides.
QStringList headers(const DataGrid *grid)
{
    QStringList titles;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        titles << grid->model()->headerData(i, Qt::Horizontal).toString();
    return titles;
}

} // namespace

using OrderDishWindow = OrderDishFixture;

// Pins the state of a freshly opened screen before any input. Other tests here start from these
// defaults, such as a count of 1 and an empty bill, so a changed default shows up here first.
TEST_F(OrderDishWindow, OpensOnTheBillWithOperatorCategoriesItemsAndNothingOrdered)
{
    // Item 0203 is switched off before the screen opens, because the item list is already loaded
    // once it is up. The failed locate further down then proves that the list leaves out items
    // with 启用状态 0.
    exec("update T_菜品库 set 启用状态 = 0 where 菜品代码 = '0203'");
    TfrmOrderDish &f = openScreen();
    EXPECT_EQ(f.objectName(), "frmOrderDish");
    EXPECT_EQ(f.windowTitle(), "商品销售");
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f.isModal());
    EXPECT_EQ(f.size(), QSize(800, 600));
    EXPECT_EQ(f.AccountNo, kBill);
    EXPECT_EQ(f.LabelRoomName1->text(), kBill);
    EXPECT_EQ(f.LabelUser->text(), "操作员：王丽 (000001)");
    EXPECT_EQ(f.DiscountRate, 100);
    EXPECT_FALSE(f.CardValid);
    EXPECT_FALSE(f.TreeClicked);
    EXPECT_EQ(f.LastSearchEdit, nullptr);

    // Statistic classes on top (image 0), their categories below (image 1).
    EXPECT_EQ(topLevelTexts(f.TreeViewMenuType), (QStringList{"所有菜类", "服务类", "商品类"}));
    QTreeWidgetItem *goods = f.TreeViewMenuType->topLevelItem(2);
    ASSERT_EQ(goods->childCount(), 3);
    EXPECT_EQ(goods->child(0)->text(0), "01 | 啤酒");
    EXPECT_EQ(goods->child(2)->text(0), "03 | 香烟");
    EXPECT_EQ(goods->data(0, Qt::UserRole).toInt(), 0);
    EXPECT_EQ(goods->child(0)->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(f.TreeViewMenuType->topLevelItem(1)->child(1)->text(0), "05 | 休闲服务");

    // Every item on sale, the first one chosen.
    EXPECT_EQ(dm->ADOQueryMenu.recordCount(), 12);
    // Record numbers count from 0 here, so recNo 0 is the first record and has to agree with row 0
    // of the grid.
    EXPECT_EQ(dm->ADOQueryMenu.recNo(), 0);
    EXPECT_EQ(f.DBGridMenu->currentIndex().row(), 0);
    EXPECT_FALSE(dm->ADOQueryMenu.locate("菜品代码", "0203"));
    EXPECT_EQ(headers(f.DBGridMenu), (QStringList{"品码", "商品名称", "单位", "单价", "会员单价", "可打折", "可赠送"}));
    EXPECT_EQ(headers(f.DBAdvStringGrid), (QStringList{"品码", "商品名称", "单价", "数量", "单位", "金额"}));

    EXPECT_EQ(dm->ADOQueryConsume.recordCount(), 0);
    EXPECT_EQ(f.edShouldMoney->text(), "0.00");
    EXPECT_EQ(f.edFactMoney->text(), "0.00");
    EXPECT_EQ(f.EditSumMoney->text(), "0.00");
    EXPECT_TRUE(f.EditSumMoney->isReadOnly());
    EXPECT_EQ(f.LabelOrderedCount->text(), "已点数量：0");

    EXPECT_EQ(f.EditCount->text(), "1");
    EXPECT_EQ(f.UpDown->min(), 1);
    EXPECT_EQ(f.UpDown->max(), 100);
    EXPECT_EQ(f.UpDown->position(), 1);
    EXPECT_EQ(f.EditMenuID->maxLength(), 4);
    EXPECT_EQ(QApplication::focusWidget(), f.EditMenuID);

    // The tender group as the settlement finds it.
    EXPECT_TRUE(f.CheckBox1->isChecked());
    for (QCheckBox *box : {f.CheckBox2, f.CheckBox3, f.CheckBox4, f.CheckBox5})
        EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(f.Edit1->text(), ".00");
    EXPECT_FALSE(f.Edit2->isEnabled());
    EXPECT_FALSE(f.Edit3->isEnabled());
    EXPECT_EQ(f.Edit3->maxLength(), 6);
    EXPECT_EQ(f.ToolButton1->text(), " 落单 ");
    EXPECT_EQ(f.ToolBtnCancel->text(), " 取消 ");
    EXPECT_EQ(f.Timer->interval(), 700);
    EXPECT_TRUE(f.Timer->isActive());
}

// Non-digits are dropped key by key, and the code box also stops at four characters. "0a1-02x9"
// leaves the digits 0, 1, 0, 2, 9, and the final 9 no longer fits, which gives "0102".
TEST_F(OrderDishWindow, CodeAndCountBoxesTakeDigitsOnly)
{
    TfrmOrderDish &f = openScreen();
    QTest::keyClicks(f.EditMenuID, "0a1-02x9");
    EXPECT_EQ(f.EditMenuID->text(), "0102");
    // The box opens with "1", so it is emptied before typing; otherwise the digits would join the
    // old text. The next checks cover both directions: typing 12 moves the up-down to 12, and its
    // up button writes 13 back into the box.
    f.EditCount->clear();
    QTest::keyClicks(f.EditCount, "1x2.");
    EXPECT_EQ(f.EditCount->text(), "12");
    EXPECT_EQ(f.UpDown->position(), 12);
    f.UpDown->upButton()->click();
    EXPECT_EQ(f.EditCount->text(), "13");
}

// The option picks the field behind column 3, while the heading stays 单价. Only 单价1, 单价2 and 单价3
// select themselves: both 会员单价 and an empty option end at 单价1.
TEST_F(OrderDishWindow, ThePriceColumnShowsThePriceTheOptionsName)
{
    const struct {
        const char *mode;
        const char *field;
    } cases[] = {{"单价1", "单价1"}, {"单价2", "单价2"}, {"单价3", "单价3"}, {"会员单价", "单价1"}, {"", "单价1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // The option is set before the screen opens, and a new screen is opened for every case, so
        // the choice is tested as made on opening.
        TDModTestAccess::options(*dm).SysOpt_PriceMode = QString::fromUtf8(c.mode);
        TfrmOrderDish &f = openScreen();
        EXPECT_EQ(f.DataSourceMenu->fieldAt(3), QString::fromUtf8(c.field));
        EXPECT_EQ(f.DataSourceMenu->headerData(3, Qt::Horizontal).toString(), "单价");
        // Destroys this case's screen before the next one is opened. The reference f must not be
        // used after this.
        form.reset();
    }
}

TEST_F(OrderDishWindow, CancelDeletesTheBillWithItsLinesAndEndsWithCancel)
{
    TfrmOrderDish &f = openScreen();
    addItem("0501");
    addItem("0101", 2);
    // Makes sure both lines reached the table. Without this, the zero count after the cancel could
    // also mean that nothing had been added.
    ASSERT_EQ(lineCount(), 2);
    f.ToolBtnCancel->click();
    EXPECT_EQ(lineCount(), 0);
    EXPECT_FALSE(billExists());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(dm->ADOQueryMenu.isOpen());
}

// Runs the dialog through exec() on its own instance instead of openScreen(), so the three ways of
// closing go through the modal loop and its return value.
TEST_F(OrderDishWindow, RunModallyEveryCloseButASettlementDeletesTheBill)
{
    const struct {
        const char *how;
        std::function<void(TfrmOrderDish *)> close;
    } cases[] = {
        {"cancel button", [](TfrmOrderDish *f) { f->ToolBtnCancel->click(); }},
        {"window closed", [](TfrmOrderDish *f) { f->close(); }},
        {"rejected", [](TfrmOrderDish *f) { f->reject(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // Each case deletes the bill, so it is put back for the next one. The conflict clause lets
        // the insert pass when the row is already there.
        exec("insert into T_帐单库 (帐单号, 查询日期, 帐单状态代码) values (?, '2024-05-01', 0) on conflict do nothing", {kBill});
        // Money columns hold ten-thousandths of a unit, so 880000 stands for 88.00.
        exec("insert into T_消费明细库 (帐单号, 菜品代码, 菜品名称, 单价, 数量, 金额) values (?, '0501', '足浴', 880000, 1, 880000)",
             {kBill});
        TfrmOrderDish f(*dm, kBill);
        auto close = c.close;
        // Has to be set up before exec(), which blocks until the dialog closes. The handler holds
        // its own copy of the close action.
        ui::testing::onNextModal([close](QWidget *w) { close(qobject_cast<TfrmOrderDish *>(w)); });
        EXPECT_EQ(f.exec(), QDialog::Rejected);
        // Checked while f still exists, so the deletion must come from closing the dialog and not
        // from its destructor.
        EXPECT_EQ(lineCount(), 0);
        EXPECT_FALSE(billExists());
    }
}

// QDialog rejects on Escape by default, and a rejected screen deletes its bill. The key therefore
// has to be swallowed both on the window itself and when it arrives through an edit box.
TEST_F(OrderDishWindow, EscapeKeepsTheBillOpen)
{
    TfrmOrderDish &f = openScreen();
    addItem("0501");
    QTest::keyClick(&f, Qt::Key_Escape);
    QTest::keyClick(f.EditMenuName, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(lineCount(), 1);
    EXPECT_TRUE(billExists());
}

TEST_F(OrderDishWindow, ASettledBillIsNeverDeletedByClosing)
{
    TfrmOrderDish &f = openScreen();
    addItem("0501");
    // Changes only the table and does not tell the open screen. The cancel must therefore go by
    // the stored 帐单状态代码, not by anything the screen remembers.
    exec("update T_帐单库 set 帐单状态代码 = 1 where 帐单号 = ?", {kBill});
    f.ToolBtnCancel->click();
    EXPECT_TRUE(billExists());
    EXPECT_EQ(lineCount(), 1);
}

// The bill's state is left alone here, so the accepted result by itself must be enough to keep a
// bill that a cancel would delete.
TEST_F(OrderDishWindow, AcceptedKeepsTheBill)
{
    TfrmOrderDish &f = openScreen();
    addItem("0501");
    f.accept();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(billExists());
    EXPECT_EQ(lineCount(), 1);
}

TEST_F(OrderDishWindow, TheTotalBlinksOnEveryTick)
{
    TfrmOrderDish &f = openScreen();
    ASSERT_TRUE(f.EditSumMoney->isVisible());
    // The handler is called directly instead of waiting 700 ms. Two calls bring the total back,
    // since each one flips its visibility.
    f.TimerTimer();
    EXPECT_FALSE(f.EditSumMoney->isVisible());
    f.TimerTimer();
    EXPECT_TRUE(f.EditSumMoney->isVisible());
}

TEST_F(OrderDishWindow, RendersWithAFewLines)
{
    TDModTestAccess::options(*dm).SysOpt_CanUsedStore = false;
    TfrmOrderDish &f = openScreen();
    // A tick could hide the total just before the picture is taken, so the blinking is stopped
    // first.
    f.Timer->stop();
    addItem("0101", 2);
    addItem("0201", 3);
    addItem("0501");
    addItem("0401");
    // Text entered in the name box must not order anything: the four lines added above are still
    // the only ones.
    typeAndEnter(f.EditMenuName, "QD");
    ASSERT_EQ(lineCount(), 4);
    EXPECT_EQ(f.edShouldMoney->text(), "180.00");

    const QString dir = QStringLiteral(TILLORA_BIN_DIR "/../test-artifacts");
    // QImage::save does not create directories, so the folder must exist beforehand.
    ASSERT_TRUE(QDir().mkpath(dir));
    const QImage shot = f.grab().toImage();
    // The grabbed image is measured in device pixels, so on a display with ratio 2 the 800 x 600
    // window gives 1600 x 1200.
    EXPECT_EQ(shot.size(), QSize(800, 600) * f.devicePixelRatio());
    EXPECT_TRUE(shot.save(dir + "/order_dish_screen.png"));
}

// Uses a bill number handed out by CreateAccount instead of kBill, so adding and deleting are
// shown to follow the number given to the constructor.
TEST_F(OrderDishWindow, WorksOnABillOpenedByTheDatabase)
{
    const QString billNo = dm->CreateAccount();
    ASSERT_EQ(billNo.size(), 15);

    TfrmOrderDish f(*dm, billNo);
    int added = 0;
    // Capturing by reference is fine because exec() returns before these locals go out of scope.
    ui::testing::onNextModal([&](QWidget *w) {
        auto *screen = qobject_cast<TfrmOrderDish *>(w);
        typeAndEnter(screen->EditMenuID, "0501");
        screen->BtnAdd->click();
        // The count is taken inside the dialog, because the cancel that follows deletes the line.
        // It is compared only after exec() returns.
        added = scalar("select count(*) from T_消费明细库 where 帐单号 = ?", {billNo}).toInt();
        screen->ToolBtnCancel->click();
    });
    EXPECT_EQ(f.exec(), QDialog::Rejected);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(scalar("select count(*) from T_帐单库 where 帐单号 = ?", {billNo}).toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from T_消费明细库 where 帐单号 = ?", {billNo}).toInt(), 0);
}

} // namespace tillora
