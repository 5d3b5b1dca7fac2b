// The system operator's administration entries driven from the main window:
// the catalogue a cashier then sells from, an operator whose rights decide
// the menu, and the data module tables closed around the forms.
#include "DataGrid.h"
#include "MainWindowFixture.h"
#include "TfrmMenuSet.h"
#include "TfrmMenuTypeSet.h"
#include "TfrmOperUserSet.h"
#include "TfrmOrderDish.h"
#include "TfrmSysParameter.h"
#include "Typing.h"
#include "patronvault/Password.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tillora {

using testing::retype;
using testing::typeText;
using ui::testing::onNextModal;

using AdminEntries = MainWindowFixture;

// Runs the whole path of a new item: operator 000000 creates a category and an item through the
// menu, then a cashier sells that item. The checks read the tables directly, so they cover what
// was stored and not only what the forms showed.
TEST_F(AdminEntries, TheSystemOperatorsNewItemIsFoundByPinyinAndSoldByACashier)
{
    TfrmMain &admin = start("000000", "0000");
    // The handler is registered before the entry is triggered, because trigger() does not return
    // until the dialog it opens is closed.
    onNextModal<TfrmMenuTypeSet>([](TfrmMenuTypeSet *f) {
        f->BitBtn1->click();
        typeText(f->DBEdit2, "饮料");
        f->BtnSave->click();
        f->BitBtn3->click();
    });
    admin.N26->trigger();
    onNextModal<TfrmMenuSet>([](TfrmMenuSet *f) {
        f->BitBtn2->click();
        typeText(f->DBEditMenuName, "可口可乐");
        // The code field is filled from the name alone, one initial for each character: 可口可乐 gives
        // KKKL. Nothing is typed into DBEdit3.
        EXPECT_EQ(f->DBEdit3->text(), "KKKL");
        typeText(f->DBEdit1, "1");
        retype(f->DBEdit7, "2");
        retype(f->DBEdit8, "3");
        f->BtnSave->click();
        f->BitBtn1->click();
    });
    admin.N27->trigger();
    EXPECT_EQ(boxes.count(), 0);
    // No code was typed for the category or the item. The first category is expected to get 01,
    // and its first item 0101, the category code followed by a number within it.
    EXPECT_EQ(scalar("select 菜类名称 from T_菜类库 where 菜类代码 = '01'").toString(), "饮料");
    EXPECT_EQ(scalar("select 拼音 from T_菜品库 where 菜品代码 = '0101'").toString(), "KKKL");
    // Prices are stored as ten-thousandths of a unit, so the typed 1, 2 and 3 become 10000, 20000
    // and 30000.
    EXPECT_EQ(scalar("select 单价1 || '/' || 单价2 || '/' || 单价3 from T_菜品库 where 菜品代码 = '0101'").toString(),
              "10000/20000/30000");

    // A restart: the cashier logs on, finds the item by its pinyin and settles it in cash.
    TfrmMain &cashier = start("000001", "1234");
    // Filled inside the handler while the sales window exists, and needed after it has closed to
    // find the bill's rows.
    QString bill;
    onNextModal<TfrmOrderDish>([&](TfrmOrderDish *s) {
        bill = s->AccountNo;
        typeText(s->EditMenuName, "KKKL");
        // Return starts the lookup: the pinyin typed into the name field is replaced by the item's
        // name, and its code appears in EditMenuID.
        QTest::keyClick(s->EditMenuName, Qt::Key_Return);
        EXPECT_EQ(s->EditMenuID->text(), "0101");
        EXPECT_EQ(s->EditMenuName->text(), "可口可乐");
        s->BtnAdd->click();
        s->ToolButton1->click(); // settle; the confirmation is answered Yes
    });
    cashier.ToolButton10->click();
    ASSERT_FALSE(bill.isEmpty());
    EXPECT_EQ(scalar("select count(*) from T_消费明细库 where 帐单号 = ?", {bill}).toInt(), 1);
    EXPECT_EQ(scalar("select 菜品代码 from T_消费明细库 where 帐单号 = ?", {bill}).toString(), "0101");
    EXPECT_EQ(scalar("select 菜品名称 from T_消费明细库 where 帐单号 = ?", {bill}).toString(), "可口可乐");
    EXPECT_EQ(scalar("select 数量 from T_消费明细库 where 帐单号 = ?", {bill}).toInt(), 1);
    // One piece at the first price: 1 x 10000.
    EXPECT_EQ(scalar("select 金额 from T_消费明细库 where 帐单号 = ?", {bill}).toLongLong(), 10000);
    EXPECT_EQ(scalar("select 帐单状态代码 from T_帐单库 where 帐单号 = ?", {bill}).toInt(), 1);
    EXPECT_EQ(scalar("select 实收金额 from T_帐单库 where 帐单号 = ?", {bill}).toLongLong(), 10000);
}

// Creates operator 000002 with four rights, logs on as that operator and compares the menu with a
// fixed list. The false rows matter as much as the true ones: they show that a right does not open
// neighbouring entries.
TEST_F(AdminEntries, AnOperatorCreatedWithChosenRightsSeesExactlyTheEntriesTheyAllow)
{
    TfrmMain &admin = start("000000", "0000");
    onNextModal<TfrmOperUserSet>([](TfrmOperUserSet *f) {
        f->BitBtn1->click();
        // The form proposes the next free code itself, here the one after cashier 000001.
        EXPECT_EQ(f->DBEdit1->text(), "000002");
        typeText(f->DBEdit2, "李四");
        typeText(f->DBEdit3, "5678");
        // The boxes are found by object name and clicked, which toggles them, so this relies on a
        // new operator starting with all four unticked.
        for (const char *name : {"DBCheckBox10", "DBCheckBox1", "DBCheckBox3", "DBCheckBox6"})
            f->findChild<QCheckBox *>(name)->click(); // sales, closing, stock-in, opening count
        f->BitBtn3->click();
    });
    admin.N10->trigger();
    EXPECT_EQ(boxes.count(), 0);

    TfrmMain &w = start("000002", "5678");
    EXPECT_EQ(dm->UserName(), "李四");
    // Pointers to members let one table name the entries and read them from the window under test.
    // The four rights account for N13, N11, N17 and N23; N21 and N15 are expected to be enabled as
    // well.
    const struct {
        QAction *TfrmMain::*entry;
        const char *name;
        bool enabled;
    } entries[] = {
        {&TfrmMain::N13, "N13", true},  {&TfrmMain::N11, "N11", true},   {&TfrmMain::N17, "N17", true},
        {&TfrmMain::N23, "N23", true},  {&TfrmMain::N18, "N18", false},  {&TfrmMain::N19, "N19", false},
        {&TfrmMain::N36, "N36", false}, {&TfrmMain::N24, "N24", false},  {&TfrmMain::N3, "N3", false},
        {&TfrmMain::N33, "N33", false}, {&TfrmMain::N35, "N35", false},  {&TfrmMain::N10, "N10", false},
        {&TfrmMain::N14, "N14", false}, {&TfrmMain::N26, "N26", false},  {&TfrmMain::N27, "N27", false},
        {&TfrmMain::N25, "N25", false}, {&TfrmMain::N31, "N31", false},  {&TfrmMain::N32, "N32", false},
        {&TfrmMain::N37, "N37", false}, {&TfrmMain::N21, "N21", true},   {&TfrmMain::N15, "N15", true},
    };
    for (const auto &e : entries)
        EXPECT_EQ((w.*(e.entry))->isEnabled(), e.enabled) << e.name;
    // The tool buttons follow their menu entries: ToolButton10 goes with N13, ToolButton5 with N3.
    EXPECT_TRUE(w.ToolButton10->isEnabled());
    EXPECT_FALSE(w.ToolButton5->isEnabled());
}

// Each table is opened by hand before the entry runs, so finding it closed afterwards proves that
// the entry closes it even when it was already open.
TEST_F(AdminEntries, TheOperatorAndParameterTablesAreClosedAroundTheirForms)
{
    TfrmMain &w = start("000000", "0000");
    dm->ADOTableOperUserSet.setTableName("T_收银员");
    dm->ADOTableOperUserSet.open();
    // Starts as false so that the test also fails when the form never appears.
    bool openInForm = false;
    onNextModal<TfrmOperUserSet>([&](TfrmOperUserSet *f) {
        openInForm = dm->ADOTableOperUserSet.isOpen();
        // This form is left by reject(), the parameter form below by its own button; the table
        // must be closed either way.
        f->reject();
    });
    w.N10->trigger();
    EXPECT_TRUE(openInForm);
    EXPECT_FALSE(dm->ADOTableOperUserSet.isOpen());

    dm->ADOTableSysPare.open();
    // Reset, because the true left by the first half would otherwise hide a failure here.
    openInForm = false;
    onNextModal<TfrmSysParameter>([&](TfrmSysParameter *f) {
        openInForm = dm->ADOTableSysPare.isOpen();
        EXPECT_EQ(f->DBEdit5->text(), "星光酒吧");
        f->BitBtn2->click();
    });
    w.N14->trigger();
    EXPECT_TRUE(openInForm);
    EXPECT_FALSE(dm->ADOTableSysPare.isOpen());
}

} // namespace tillora
