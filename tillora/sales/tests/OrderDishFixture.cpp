/*
 * Opens the sales screen on a demo bill, drives it with key and mouse events, and reads the bill
 * back through SQL instead of trusting the widgets. SetUp prepares the data and the bill row, but
 * no screen; a test calls openScreen before any helper that goes through form, such as chooseItem
 * or addItem. Quantity dialogs are modal, so their answer is set up before the click that opens
 * them. The stock and catalogue helpers write straight to the tables and need no screen.
 */
#include "OrderDishFixture.h"
#include "DataGrid.h"
#include "TfrmInput.h"
#include "patronvault/DemoData.h"
#include "patronvault/StockQuantity.h"
#include "ui/UpDown.h"
#include "ui/testing/ModalDriver.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tillora {

void OrderDishFixture::SetUp()
{
    FrontDeskFixture::SetUp();
    // A skip or fatal failure in the base set-up does not end this function by itself.
    if (IsSkipped() || HasFatalFailure())
        return;
    TDMod &module = openDataModule();
    patronvault::insertDemoData(module.ADOConnection(), "1234", QDate::currentDate());
    // The operator comes before the bill, whose row takes its cashier from UserID() and
    // UserName().
    TDModTestAccess::setOperator(module, patronvault::kDemoCashierCode, patronvault::kDemoCashierName);
    ASSERT_TRUE(module.LoadSysOptions(TDModTestAccess::options(module)));
    exec("insert into T_帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 帐单状态代码) values (?, ?, ?, ?, 0)",
         {kBill, QDate::currentDate().toString("yyyy-MM-dd"), module.UserID(), module.UserName()});
}

void OrderDishFixture::TearDown()
{
    // The screen was built on *dm, so it goes before the base class tears down.
    form.reset();
    FrontDeskFixture::TearDown();
}

TfrmOrderDish &OrderDishFixture::openScreen()
{
    // If a screen is still open, the new one is constructed before the old one is destroyed; tests
    // that reopen reset form first.
    form = std::make_unique<TfrmOrderDish>(*dm, kBill);
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return *form;
}

void OrderDishFixture::expectLastBox(const QString &caption, const QString &text, ui::Icon icon)
{
    // Guards last() against an empty list. ASSERT leaves this helper only, and the calling test
    // goes on.
    ASSERT_GT(boxes.count(), 0) << "no box, expected " << text.toStdString();
    EXPECT_EQ(boxes.last().caption, caption);
    EXPECT_EQ(boxes.last().text, text);
    EXPECT_EQ(boxes.last().icon, icon);
}

QList<QVariantList> OrderDishFixture::lines()
{
    QList<QVariantList> result;
    const int count = lineCount();
    for (int i = 0; i < count; ++i) {
        QVariantList row;
        // A column name cannot be a bound parameter, so it is put into the text. Each cell is its
        // own query: two lines take eight.
        for (const char *column : {"菜品代码", "数量", "单价", "金额"})
            row << scalar(QString("select %1 from T_消费明细库 where 帐单号 = ? order by ID limit 1 offset ?")
                              .arg(QString::fromUtf8(column)),
                          {kBill, i});
        row[2] = units(row[2]); // amounts in units
        row[3] = units(row[3]);
        result << row;
    }
    return result;
}

int OrderDishFixture::lineCount()
{
    return scalar("select count(*) from T_消费明细库 where 帐单号 = ?", {kBill}).toInt();
}

bool OrderDishFixture::billExists()
{
    return scalar("select count(*) from T_帐单库 where 帐单号 = ?", {kBill}).toInt() == 1;
}

void OrderDishFixture::typeText(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, char(c.unicode()));
            continue;
        }
        // Characters beyond ASCII arrive as a key without a key code, as from an input method.
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void OrderDishFixture::typeAndEnter(QWidget *box, const QString &text)
{
    // Another kind of widget keeps its content, and the text is typed in addition to it.
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->clear();
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void OrderDishFixture::chooseItem(const QString &code)
{
    typeAndEnter(form->EditMenuID, code);
    ASSERT_EQ(dm->ADOQueryMenu.asString("菜品代码"), code);
}

void OrderDishFixture::answerQuantity(int count)
{
    // The handler runs after this function has returned, so count is captured by value.
    ui::testing::onNextModal<TfrmInput>([count](TfrmInput *dialog) {
        if (count <= 0) {
            dialog->BitBtn2->click();
            return;
        }
        QTest::keyClicks(dialog->Edit->lineEdit(), QString::number(count));
        dialog->BitBtn1->click();
    });
}

void OrderDishFixture::addItem(const QString &code, int count)
{
    chooseItem(code);
    // The first two characters of a code are its category: "0302" belongs to "03". Class '02'
    // brings up the quantity dialog; for other classes count is ignored.
    const bool goods = scalar("select count(*) from T_菜类库 where 菜类代码 = ? and 菜类统计代码 = '02'",
                              {code.left(2)}).toInt() > 0;
    if (goods)
        answerQuantity(count);
    form->BtnAdd->click();
}

void OrderDishFixture::clickRow(DataGrid *grid, int row)
{
    // visualRect is in viewport coordinates, so the click goes to the viewport. Nothing scrolls
    // here: the row must be in view.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void OrderDishFixture::doubleClickRow(DataGrid *grid, int row)
{
    // A double click is a click followed by the double-click event.
    clickRow(grid, row);
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void OrderDishFixture::setStock(const QString &code, const QString &quantity)
{
    // Deleting first leaves one row per item, however often a test sets its stock.
    removeStock(code);
    exec("insert into SR_Store (KuFangBM, ShangPinBM, KuCunShu) values (?, ?, ?)",
         {patronvault::kFrontDeskWarehouse, code, patronvault::stockQuantityFromText(quantity)});
}

void OrderDishFixture::removeStock(const QString &code)
{
    exec("delete from SR_Store where KuFangBM = ? and ShangPinBM = ?", {patronvault::kFrontDeskWarehouse, code});
}

void OrderDishFixture::addCatalogueItem(const QString &code, const QString &name, const QString &classCode,
                                        double price, bool discountable)
{
    // A category that is already there keeps its class, so classCode counts for the first item of
    // a new category.
    exec("insert into T_菜类库 (菜类代码, 菜类名称, 菜类统计代码) values (?, '测试', ?) on conflict do nothing",
         {code.left(2), classCode});
    // One price fills all four price columns. The pinyin stays empty, so such an item is found by
    // code or name.
    exec("insert into T_菜品库 (菜品代码, 菜品名称, 拼音, 菜类代码, 单位, 单价1, 单价2, 单价3, 会员单价, "
         "启用允许打折, 启用允许赠送, 启用状态) values (?, ?, '', ?, '个', ?, ?, ?, ?, ?, 0, 1)",
         {code, name, code.left(2), amount(price), amount(price), amount(price), amount(price), discountable ? 1 : 0});
}

} // namespace tillora
