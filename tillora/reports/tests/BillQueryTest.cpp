/*
 * Clicks through the bill query form as an operator would and checks the lists it leaves in the
 * data sets. Each test starts from a sold and closed day holding four bills, A to D, of which D is
 * void. The bill list belongs to the data module, so it is read through dm, while a bill's lines
 * and payments are read from the form's own data sets. Message boxes and printouts are caught by
 * recorders of the fixture and counted. A bill has to be listed by a query before its lines can be
 * shown or its receipt printed.
 */
#include "DataGrid.h"
#include "ReportTestHelpers.h"
#include "ReportsFixture.h"
#include "TfrmQueryAccountUnit.h"
#include "print/PrintError.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace tillora {

// The scripted day, closed; the bill query opened on it.
class BillQueryWindow : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the form would be built on a half-prepared fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Selling comes before closing: closing puts the bills into the history tables, which the
        // form reads by default.
        sellTheDay();
        closeTheDay();
        form = std::make_unique<TfrmQueryAccountUnit>(*dm);
        form->show();
        // The form opens on yesterday and today by the system clock; both dates are set to the
        // work day so that the range holds the scripted bills whatever the clock says.
        form->DatePick1->setDate(workDay());
        form->DatePick2->setDate(workDay());
    }
    void TearDown() override
    {
        // The form keeps a reference to the data module, so it is destroyed before the fixture is
        // torn down.
        form.reset();
        ReportsFixture::TearDown();
    }

    // Runs one query through the controls and returns the bill numbers listed, in list order.
    QStringList query(const QString &prefix, const QString &payment = {})
    {
        form->EditAccountNo->clear();
        form->EditAccountNo->insert(prefix); // typed or pasted
        // findText gives -1 for a text not in the list, and index -1 clears the choice, so an
        // empty payment filters nothing.
        form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(payment));
        QTest::mouseClick(form->SpeedButton8, Qt::LeftButton);
        return column(dm->ADOQueryAccountUnit, "帐单号");
    }

    std::unique_ptr<TfrmQueryAccountUnit> form;
};

TEST_F(BillQueryWindow, OpensOnTheHistoryOfYesterdayAndTodayWithNoPaymentChosen)
{
    TfrmQueryAccountUnit fresh(*dm);
    EXPECT_TRUE(fresh.RadioButton2->isChecked());
    EXPECT_EQ(fresh.DatePick1->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(fresh.DatePick2->date(), QDate::currentDate());
    EXPECT_EQ(fresh.ComboBox1->currentIndex(), -1);
    EXPECT_TRUE(fresh.DatePick1->isEnabled());
    QTest::mouseClick(fresh.RadioButton1, Qt::LeftButton);
    EXPECT_FALSE(fresh.DatePick1->isEnabled());
    EXPECT_FALSE(fresh.DatePick2->isEnabled());
}

TEST_F(BillQueryWindow, PrefixAndPaymentNarrowTheListAndWildcardsAreTakenLiterally)
{
    const QString dayPrefix = workDay().toString("yyyyMMdd");
    struct Case {
        const char *name;
        QString prefix;
        QString payment;
        QStringList expected;
    };
    // C is expected under both card and cash because it was paid with both. The sign cases would
    // match if they reached a LIKE pattern as wildcards: "%" would find all four bills, but taken
    // literally it finds none.
    const Case cases[] = {
        {"everything", "", "", {A, B, C, D}},
        {"the day's prefix", dayPrefix, "", {A, B, C, D}},
        {"one bill", B, "", {B}},
        {"card payments", "", "会员卡", {B, C}},
        {"cash payments", "", "现金", {A, C, D}},
        {"percent sign", "%", "", {}},
        {"underscore", dayPrefix + "_______", "", {}},
        {"backslash", "\\", "", {}},
        {"quote", "2'; delete from T_历史帐单库; --", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(query(c.prefix, c.payment), c.expected);
    }
    // All four bills are still stored, so the text after the quote was not run as a statement.
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM T_历史帐单库").toInt(), 4);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BillQueryWindow, StateButtonsNarrowTheLastQueryAndAllBillsRestoresIt)
{
    // The second form shares the data module's bill list, so a closed data set shows that neither
    // form has queried yet.
    TfrmQueryAccountUnit fresh(*dm);
    QTest::mouseClick(fresh.SpeedButton1, Qt::LeftButton); // no query yet: nothing happens
    EXPECT_FALSE(dm->ADOQueryAccountUnit.isOpen());

    EXPECT_EQ(query("", "现金"), (QStringList{A, C, D}));
    // The payment of the last query stays in force: cash gives A, C and D, the normal ones of
    // these are A and C, and B does not come back.
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(column(dm->ADOQueryAccountUnit, "帐单号"), (QStringList{A, C}));
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(column(dm->ADOQueryAccountUnit, "帐单号"), (QStringList{D}));
    QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(column(dm->ADOQueryAccountUnit, "帐单号"), (QStringList{A, C, D}));
}

TEST_F(BillQueryWindow, BackwardsRangeIsRefusedAndTheListKept)
{
    EXPECT_EQ(query(B), QStringList{B});
    // The range now runs from the day after the work day back to the work day, one day backwards.
    form->DatePick1->setDate(workDay().addDays(1));
    QTest::mouseClick(form->SpeedButton8, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
    EXPECT_EQ(boxes.last().text, "起始日期不能晚于截至日期！");
    EXPECT_EQ(column(dm->ADOQueryAccountUnit, "帐单号"), QStringList{B});
}

TEST_F(BillQueryWindow, ChosenBillShowsItsLinesAndPaymentsFromTheTablesOfTheRadioButton)
{
    EXPECT_EQ(query(B), QStringList{B});
    clickRow(form->DBAdvStringGrid2, 0);
    EXPECT_EQ(column(form->ADOQueryConsume, "菜品代码"), (QStringList{"0101", "0301"}));
    EXPECT_EQ(column(form->ADOQueryConsume, "金额"), (QStringList{"30.00", "60.00"}));
    EXPECT_EQ(column(form->ADOQueryPayList, "备注"), QStringList{"100001"});
    // Switching the radio button leaves B in the list but changes the tables the next click reads.
    // The open day's tables hold nothing for B after closing, so both lists come back empty.
    QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
    clickRow(form->DBAdvStringGrid2, 0);
    EXPECT_EQ(form->ADOQueryConsume.recordCount(), 0);
    EXPECT_EQ(form->ADOQueryPayList.recordCount(), 0);
}

TEST_F(BillQueryWindow, CancelledLinesAreNotShown)
{
    // Marks one of B's two lines as cancelled, so only 0101 may remain.
    conn.execute("UPDATE T_历史消费明细库 SET 取消单否 = 1 WHERE 帐单号 = ? AND 菜品代码 = '0301'", {B});
    EXPECT_EQ(query(B), QStringList{B});
    clickRow(form->DBAdvStringGrid2, 0);
    EXPECT_EQ(column(form->ADOQueryConsume, "菜品代码"), QStringList{"0101"});
}

TEST_F(BillQueryWindow, ReprintWithoutABillOrPrinterSaysSoAndWritesNothing)
{
    // The literal percent sign matches no bill, which leaves an open but empty list to print from.
    EXPECT_EQ(query("%"), QStringList{});
    QTest::mouseClick(form->SpeedButton7, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "请先查询并选中要补打的帐单！");
    EXPECT_EQ(printer.count(), 0);

    EXPECT_EQ(query(A), QStringList{A});
    // No row is clicked after the query: its single bill is already current, so printing gets as
    // far as this handler. It is taken off right after the click so that it does not outlast the
    // test.
    print::setDirectPrintHandler([](const print::PreparedReport &) { throw print::PrintError("没有默认打印机"); });
    QTest::mouseClick(form->SpeedButton7, Qt::LeftButton);
    print::setDirectPrintHandler({});
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
    EXPECT_EQ(boxes.last().text, "打印失败：没有默认打印机");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    // The stored print count stays 0 for all bills, even after a reprint that got as far as the
    // printer.
    EXPECT_EQ(conn.scalar("SELECT SUM(帐单打印次数) FROM T_历史帐单库").toInt(), 0);
}

} // namespace tillora
