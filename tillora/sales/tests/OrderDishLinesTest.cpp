// Adding, changing and deleting the bill's lines.
#include "DataGrid.h"
#include "OrderDishFixture.h"
#include "TfrmInput.h"
#include "ui/UpDown.h"
#include "ui/testing/ModalDriver.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tillora {

namespace {

const QString kLimitText = QStringLiteral("一次性落单数已超出限制（每次最大落单数为12项），请分多次落单。");

} // namespace

using OrderDishLines = OrderDishFixture;

// No answer is set up for a dialog, so one opened by mistake would hold the test up.
TEST_F(OrderDishLines, AServiceIsAddedOnceWithoutAnyDialog)
{
    TfrmOrderDish &f = openScreen();
    chooseItem("0501");
    f.BtnAdd->click();
    EXPECT_EQ(lines(), (QList<QVariantList>{{"0501", 1, 88.0, 88.0}}));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(f.EditMenuID->text(), "");
    EXPECT_EQ(f.EditMenuName->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), f.EditMenuName);
    EXPECT_EQ(dm->ADOQueryConsume.recordCount(), 1);
    EXPECT_EQ(f.edShouldMoney->text(), "88.00");
    EXPECT_EQ(f.LabelOrderedCount->text(), "已点数量：1");
}

TEST_F(OrderDishLines, GoodsAskForTheQuantityAndCancellingAddsNothing)
{
    TfrmOrderDish &f = openScreen();
    chooseItem("0101");
    // The expectations in the handler run only if the dialog opens, and the flag proves that it
    // did. Capturing it by reference works because the click below runs the dialog before the test
    // ends.
    bool asked = false;
    ui::testing::onNextModal<TfrmInput>([&asked](TfrmInput *d) {
        asked = true;
        EXPECT_EQ(d->Label->text(), "请输入商品数量：");
        EXPECT_EQ(d->Edit->currentText(), "");
        EXPECT_EQ(d->UpDown->min(), 1);
        EXPECT_TRUE(d->PanelNum->isVisible());
        QTest::keyClicks(d->Edit->lineEdit(), "3");
        d->BitBtn1->click();
    });
    f.BtnAdd->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(lines(), (QList<QVariantList>{{"0101", 3, 15.0, 45.0}}));

    chooseItem("0102");
    answerQuantity(0);
    f.BtnAdd->click();
    // The code stays in its box after a cancel, whereas a completed add empties it.
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(f.EditMenuID->text(), "0102"); // nothing happened
}

TEST_F(OrderDishLines, TheStockCheckComparesTheQuantityWithTheStockOfTheFrontDesk)
{
    // The stock itself is still allowed: 5 of 5 passes and 6 is refused. With 5.5 in stock 6 is
    // refused too, and the message keeps the fraction. A missing stock row has its own message,
    // and with the store switched off neither rule applies.
    const struct {
        const char *why;
        bool storeUsed;
        const char *stock; // nullptr: no stock row
        int count;
        const char *refusal; // nullptr: added
    } cases[] = {
        {"all of the stock", true, "5", 5, nullptr},
        {"more than the stock", true, "5", 6, "该商品库存不足，当前库存数：5"},
        {"part of a unit short", true, "5.5", 6, "该商品库存不足，当前库存数：5.5"},
        {"no stock row", true, nullptr, 1, "该商品在仓库中没有库存!!!"},
        {"store not used, no stock row", false, nullptr, 1, nullptr},
        {"store not used, too little", false, "1", 9, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one bill, so lines and boxes of the case before would spoil the counts.
        exec("delete from T_消费明细库");
        boxes.clear();
        TDModTestAccess::options(*dm).SysOpt_CanUsedStore = c.storeUsed;
        if (c.stock)
            setStock("0302", c.stock);
        else
            removeStock("0302");
        openScreen();
        addItem("0302", c.count);
        if (c.refusal) {
            EXPECT_EQ(lineCount(), 0);
            ASSERT_EQ(boxes.count(), 1);
            expectLastBox("Kestrun科技", QString::fromUtf8(c.refusal));
        } else {
            // The amount is price times count, for example 25 × 5 = 125.
            EXPECT_EQ(lines(), (QList<QVariantList>{{"0302", c.count, 25.0, 25.0 * c.count}}));
            EXPECT_EQ(boxes.count(), 0);
        }
        // Closed before the next case deletes the lines beneath it and opens its own screen.
        form.reset();
    }
}

TEST_F(OrderDishLines, TheThirteenthLineIsRefusedFromBothAddPathsUntilALineIsDeleted)
{
    TfrmOrderDish &f = openScreen();
    // Two services taken in turn make twelve lines, six of each: a repeated item gets a new line
    // instead of raising the count of an old one. Services also keep the quantity dialog out of
    // the loop.
    for (int i = 0; i < 12; ++i)
        addItem(i % 2 ? "0501" : "0502");
    ASSERT_EQ(lineCount(), 12);
    EXPECT_EQ(boxes.count(), 0);

    // The first path is the add button, the second Enter in the count box. The boxes are not
    // cleared in between, so their number goes from 1 to 2.
    addItem("0503");
    ASSERT_EQ(boxes.count(), 1);
    expectLastBox("Kestrun科技", kLimitText, ui::Icon::Warning);

    chooseItem("0503");
    typeAndEnter(f.EditCount, "1");
    ASSERT_EQ(boxes.count(), 2);
    expectLastBox("Kestrun科技", kLimitText, ui::Icon::Warning);
    EXPECT_EQ(lineCount(), 12);

    // One line less leaves 11, so 0503 becomes the twelfth and goes in without a third box.
    f.ToolButton5->click();
    addItem("0503");
    EXPECT_EQ(lineCount(), 12);
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(lines().last().first(), "0503");
}

TEST_F(OrderDishLines, EnterInTheCountBoxChecksTheBoxesAndTheCount)
{
    // "00" is refused like "0", so the check is on the value and not on the text. 99999999999 does
    // not fit a 32-bit integer and must be refused as typed, not wrapped into some other count.
    const struct {
        const char *why;
        bool itemChosen;
        const char *count;
        const char *caption;
        const char *text;
    } cases[] = {
        {"no item in the boxes", false, "1", "Kestrun娱乐城管理", "【菜品代码】或者【菜品名称】无效。请核对。"},
        {"count empty", true, "", "Kestrun娱乐城管理系统", "请输入点菜的【数量】，并且保证其数量值不为【0】。）"},
        {"count zero", true, "0", "Kestrun娱乐城管理系统", "请输入点菜的【数量】，并且保证其数量值不为【0】。）"},
        {"count 00", true, "00", "Kestrun娱乐城管理系统", "请输入点菜的【数量】，并且保证其数量值不为【0】。）"},
        {"count above the up-down", true, "150", "Kestrun科技", "【150】不是一个有效的数量值。请重新输入。"},
        {"count beyond an integer", true, "99999999999", "Kestrun科技", "【99999999999】不是一个有效的数量值。请重新输入。"},
    };
    TfrmOrderDish &f = openScreen();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        boxes.clear();
        // One screen serves all the cases; an item left from the case before would count as
        // chosen.
        f.EditMenuID->clear();
        f.EditMenuName->clear();
        if (c.itemChosen)
            chooseItem("0501");
        typeAndEnter(f.EditCount, QString::fromUtf8(c.count));
        ASSERT_EQ(boxes.count(), 1);
        expectLastBox(QString::fromUtf8(c.caption), QString::fromUtf8(c.text));
        // Focus goes to the box that has to be corrected: the code box without an item, otherwise
        // the count box.
        EXPECT_EQ(QApplication::focusWidget(), c.itemChosen ? f.EditCount : f.EditMenuID);
        EXPECT_EQ(lineCount(), 0);
    }
}

TEST_F(OrderDishLines, EnterInTheCountBoxAddsTheChosenItemWithoutDialogOrStockCheck)
{
    // The 7 typed below exceeds this stock and is still added, because this path makes no stock
    // check.
    setStock("0302", "5");
    TfrmOrderDish &f = openScreen();
    // A line already on the bill makes the new one the second, so the position checks below can
    // tell it from the first.
    addItem("0501");
    typeAndEnter(f.EditMenuName, "YX");
    ASSERT_EQ(f.EditMenuID->text(), "0302");
    typeAndEnter(f.EditCount, "7");
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(lines(), (QList<QVariantList>{{"0501", 1, 88.0, 88.0}, {"0302", 7, 25.0, 175.0}}));
    // Records count from 0, so 1 is the second line; the dataset and the grid both stand on the
    // line just added.
    EXPECT_EQ(dm->ADOQueryConsume.recNo(), 1);
    EXPECT_EQ(f.DBAdvStringGrid->currentIndex().row(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.EditMenuName);
    EXPECT_EQ(f.EditMenuID->text(), "");
    EXPECT_EQ(f.EditMenuName->text(), "");
}

TEST_F(OrderDishLines, ACountOrTimeCardAllowsOnlyItsServiceOnce)
{
    TfrmOrderDish &f = openScreen();
    // The card state is written straight into the screen's fields, without reading a card.
    f.CardValid = true;
    f.CardKind = "计次卡";
    f.ServiceCode = "0501";
    addItem("0502");
    ASSERT_EQ(boxes.count(), 1);
    expectLastBox("Kestrun科技", "计次卡或限时卡对应的服务代码:0501");
    // The card's own service goes in once. The second try is made as the other card kind, which
    // shows that both kinds share the limit.
    addItem("0501");
    EXPECT_EQ(lineCount(), 1);
    f.CardKind = "限时卡";
    addItem("0501");
    ASSERT_EQ(boxes.count(), 2);
    expectLastBox("Kestrun科技", "计次卡或限时卡每次只能点一种服务!!!");
    EXPECT_EQ(lineCount(), 1);

    // Other kinds, or no valid card, add freely.
    f.CardKind = "储值卡";
    addItem("0502");
    f.CardKind = "计次卡";
    // The kind is a restricted one again, but without a valid card it has no effect: 0503 becomes
    // the third line.
    f.CardValid = false;
    addItem("0503");
    EXPECT_EQ(lineCount(), 3);
}

TEST_F(OrderDishLines, ChangingTheQuantityRecomputesTheAmountFromTheStoredPrice)
{
    TfrmOrderDish &f = openScreen();
    addItem("0501");
    addItem("0101", 2);
    // The catalogue price changes after the item was added. The line must keep its 15.00, so 4
    // pieces make 60.00 and the bill 88 + 60 = 148.00.
    exec("update T_菜品库 set 单价1 = 990000 where 菜品代码 = '0101'");
    f.DBAdvStringGrid->selectRow(1);
    // Selecting a grid row must move the dataset too, since the change applies to its current
    // record.
    ASSERT_EQ(dm->ADOQueryConsume.asString("菜品代码"), "0101");
    answerQuantity(4);
    f.ToolBtnModif->click();
    EXPECT_EQ(lines(), (QList<QVariantList>{{"0501", 1, 88.0, 88.0}, {"0101", 4, 15.0, 60.0}}));
    EXPECT_EQ(f.edShouldMoney->text(), "148.00");

    // A double click on a line changes it too; cancelling the dialog changes nothing.
    clickRow(f.DBAdvStringGrid, 1);
    // Row 1 was chosen just before, so this shows that the change goes to the line under the
    // mouse: 3 × 88 = 264, with the other line untouched.
    answerQuantity(3);
    doubleClickRow(f.DBAdvStringGrid, 0);
    EXPECT_EQ(lines(), (QList<QVariantList>{{"0501", 3, 88.0, 264.0}, {"0101", 4, 15.0, 60.0}}));
    bool asked = false;
    // Unlike answerQuantity(0), this handler also records that the dialog opened; otherwise
    // unchanged lines would prove nothing.
    ui::testing::onNextModal<TfrmInput>([&asked](TfrmInput *d) {
        asked = true;
        d->BitBtn2->click();
    });
    f.ToolBtnModif->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(lines(), (QList<QVariantList>{{"0501", 3, 88.0, 264.0}, {"0101", 4, 15.0, 60.0}}));
    EXPECT_EQ(boxes.count(), 0);
}

// The line already holds 2 of the 5 in stock. Going to 6 is refused although the increase of 4
// would fit, and going to 5 is accepted although 2 + 5 would not.
TEST_F(OrderDishLines, ChangingTheQuantityOfGoodsChecksTheWholeNewQuantityAgainstTheStock)
{
    setStock("0302", "5");
    TfrmOrderDish &f = openScreen();
    addItem("0302", 2);
    answerQuantity(6);
    f.ToolBtnModif->click();
    ASSERT_EQ(boxes.count(), 1);
    expectLastBox("Kestrun科技", "该商品库存不足，当前库存数：5");
    answerQuantity(5);
    f.ToolBtnModif->click();
    EXPECT_EQ(lines(), (QList<QVariantList>{{"0302", 5, 25.0, 125.0}}));
}

TEST_F(OrderDishLines, ChangingOrDeletingWithoutLines)
{
    TfrmOrderDish &f = openScreen();
    f.ToolBtnModif->click(); // no dialog: the test would hang on it
    EXPECT_EQ(boxes.count(), 0);
    // Deleting from an empty bill is answered with a box, while changing stays silent.
    f.ToolButton5->click();
    ASSERT_EQ(boxes.count(), 1);
    expectLastBox("Kestrun科技系统", "落单记录为【空】，不能删除。");
}

TEST_F(OrderDishLines, DeleteRemovesTheChosenLineWithoutAsking)
{
    TfrmOrderDish &f = openScreen();
    addItem("0501");
    addItem("0502");
    addItem("0503");
    // With the middle line of three chosen, deleting the first or last one instead would show.
    // What remains is 88 + 68 = 156.00.
    f.DBAdvStringGrid->selectRow(1);
    f.ToolButton5->click();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(lines(), (QList<QVariantList>{{"0501", 1, 88.0, 88.0}, {"0503", 1, 68.0, 68.0}}));
    EXPECT_EQ(f.edShouldMoney->text(), "156.00");
    EXPECT_EQ(dm->ADOQueryConsume.recordCount(), 2);
}

} // namespace tillora
