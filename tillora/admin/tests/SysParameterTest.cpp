// The business parameters form: every field stored by "确定" with the reader
// type, the restart box, a row made when there is none, cancel, the close
// question, whole-number checks and the receipt title after a restart.
#include "AdminFormFixture.h"
#include "AdminForms.h"
#include "ReceiptPrinting.h"
#include "TfrmQRAccountUnit.h"
#include "TfrmSysParameter.h"
#include "print/Printing.h"
#include "print/testing/PdfTools.h"
#include "print/testing/RecordingPrinter.h"
#include "ui/Dialogs.h"
#include "ui/testing/ModalDriver.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace tillora {

// Keeps the form under test in one member, so a test can open it through open(), drop it early
// with form.reset() and open it again. Results are checked with parameter() and rows(), which
// query the table itself and not the form's boxes.
class SysParameter : public AdminFormFixture {
protected:
    void TearDown() override
    {
        // The form was built on a reference to *dm, so it is destroyed before the base class does
        // its own teardown.
        form.reset();
        AdminFormFixture::TearDown();
    }
    TfrmSysParameter &open()
    {
        // The new form is built before the assignment destroys the previous one. A reference from
        // an earlier open() dangles after this line.
        form = std::make_unique<TfrmSysParameter>(*dm);
        form->show();
        return *form;
    }
    // Replaces the row a new database starts with.
    void addRow()
    {
        // parameter() selects without a where clause, so the tests need exactly one row in the
        // table.
        exec("delete from T_经营参数");
        exec("insert into T_经营参数 (单位名称, 主标题, 副标题, 脚注, 会员卡读写器类型, 端口号, 波特率, 商品执行单价) "
             "values ('星光酒吧', '星光酒吧', '消费小票', '谢谢惠顾', 0, 1, '9600', '单价1')");
    }
    // A column name cannot be bound as a value, so it is put into the statement text. Pass only
    // names of columns in this table.
    QVariant parameter(const QString &name) { return scalar(QString("select %1 from T_经营参数").arg(name)); }
    int rows() { return scalar("select count(*) from T_经营参数").toInt(); }

    std::unique_ptr<TfrmSysParameter> form;
};

TEST_F(SysParameter, OkStoresEveryFieldAndTheReaderTypeAndSaysWhenTheyTakeEffect)
{
    addRow();
    TfrmSysParameter &f = open();
    EXPECT_EQ(f.DBEdit10->text(), "星光酒吧");
    EXPECT_TRUE(f.RadioProximity->isChecked());
    // The boxes are held as pointers to members, and the same list drives both the typing and the
    // comparison after saving. The first two texts contain quotes and SQL punctuation and must
    // come back character for character.
    const struct {
        QLineEdit *TfrmSysParameter::*box;
        const char *column;
        const char *text;
    } edits[] = {
        {&TfrmSysParameter::DBEdit5, "单位名称", "O'Hara's \"星光\" 酒吧"},
        {&TfrmSysParameter::DBEdit6, "地址", "滨江路8号'; DROP TABLE T_经营参数; --"},
        {&TfrmSysParameter::DBEdit1, "电话", "0571-88886666"},
        {&TfrmSysParameter::DBEdit10, "主标题", "星光夜场"},
        {&TfrmSysParameter::DBEdit11, "副标题", "结账单"},
        {&TfrmSysParameter::DBEdit12, "脚注", "欢迎再次光临"},
        {&TfrmSysParameter::DBEdit3, "端口号", "3"},
        {&TfrmSysParameter::DBEdit4, "波特率", "19200"},
        {&TfrmSysParameter::DBEdit7, "实收与应收差额限制金额", "5"},
        {&TfrmSysParameter::DBEdit2, "充值多少取得一积分", "100"},
        {&TfrmSysParameter::DBEdit13, "消费多少取得一积分", "50"},
        {&TfrmSysParameter::DBEdit8, "本单位最低折扣率", "80"},
    };
    for (const auto &e : edits)
        retype(f.*(e.box), QString::fromUtf8(e.text));
    // A click toggles the box. The flags are expected to be 1 afterwards, so the boxes must start
    // unticked; addRow names none of their columns.
    for (QCheckBox *box : {f.DBCheckBox1, f.DBCheckBox2, f.DBCheckBox3, f.DBCheckBox4, f.DBCheckBox5, f.DBCheckBox6,
                           f.DBCheckBox7, f.DBCheckBox8})
        box->click();
    f.DBComboBox1->setCurrentText("单价3");
    f.RadioSwipe->click();
    f.BtnOK->click();

    // Comparing the whole list, each entry being caption|text, also proves that no second box came
    // up.
    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|经营参数在重启软件后生效!!!"});
    EXPECT_EQ(boxes.last().icon, ui::Icon::None);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
    for (const auto &e : edits)
        EXPECT_EQ(parameter(QString::fromUtf8(e.column)).toString(), QString::fromUtf8(e.text)) << e.column;
    for (const char *flag : {"启用会员卡读写器", "启用应收与实收差额限制", "启用收银打印收款小票", "启用充值打印收款小票",
                             "启用打印存根联", "启用打印充值存根联", "启用仓库", "启用短信平台"})
        EXPECT_EQ(parameter(QString::fromUtf8(flag)).toInt(), 1) << flag;
    EXPECT_EQ(parameter("商品执行单价").toString(), "单价3");
    // The swipe reader is stored as 1 and the proximity reader as 0, the value addRow puts in and
    // RadioProximity showed above.
    EXPECT_EQ(parameter("会员卡读写器类型").toInt(), 1);
    EXPECT_EQ(rows(), 1);
}

// Works on the row the database comes with, so it does not call addRow. Only the name is typed in;
// the port and baud rate must come out of the save as they were, 1 and 9600.
TEST_F(SysParameter, ANewDatabaseShowsItsDefaultRowWhichOkStoresAsItStands)
{
    ASSERT_EQ(rows(), 1);
    TfrmSysParameter &f = open();
    const QPair<QLineEdit *, const char *> shown[] = {
        {f.DBEdit5, ""}, {f.DBEdit10, ""}, {f.DBEdit11, "消费小票"}, {f.DBEdit12, "谢谢惠顾，欢迎再次光临"},
        {f.DBEdit3, "1"}, {f.DBEdit4, "9600"}, {f.DBEdit7, "0"}, {f.DBEdit2, "1000"}, {f.DBEdit13, "100"},
        {f.DBEdit8, "100"}};
    for (const auto &[box, text] : shown)
        EXPECT_EQ(box->text(), QString::fromUtf8(text));
    EXPECT_EQ(f.DBComboBox1->currentText(), "单价1");
    EXPECT_TRUE(f.RadioProximity->isChecked());
    EXPECT_FALSE(f.DBCheckBox5->isChecked());
    // The picture is kept for a person to look at. The test checks only that it could be written,
    // not what it shows.
    const QString artifacts = QStringLiteral(TILLORA_BIN_DIR "/../test-artifacts");
    ASSERT_TRUE(QDir().mkpath(artifacts));
    EXPECT_TRUE(f.grab().save(artifacts + "/sys_parameter_new_database.png"));

    // The real box, with its own event loop, answered as the administrator does.
    ui::setDialogService(nullptr);
    QString shownText;
    // BtnOK->click() does not return until the message box is closed, so the answer is arranged
    // beforehand. The lambda writes to shownText by reference, and a failed ASSERT_NE leaves the
    // lambda only, not the test.
    ui::testing::onNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        shownText = box->windowTitle() + "|" + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // typeText does not select the old text first. The box is empty here, so the result is exactly
    // the typed name.
    typeText(f.DBEdit5, "新店");
    f.BtnOK->click();
    EXPECT_EQ(shownText, "Kestrun科技|经营参数在重启软件后生效!!!");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(parameter("单位名称").toString(), "新店");
    EXPECT_EQ(parameter("波特率").toString(), "9600");
    EXPECT_EQ(parameter("端口号").toInt(), 1);
}

// With no row to show, the number boxes are blank and OK stops at the port number. The row is
// inserted only by the second click, after six numbers have been typed.
TEST_F(SysParameter, ATableWithoutARowGetsOneOnceEveryWholeNumberIsFilledIn)
{
    exec("delete from T_经营参数");
    TfrmSysParameter &f = open();
    f.RadioSwipe->click();
    f.BtnOK->click();
    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|端口号不能为空!!!"});
    EXPECT_EQ(rows(), 0);

    for (const auto &[box, text] : {QPair<QLineEdit *, const char *>{f.DBEdit3, "1"}, {f.DBEdit4, "9600"},
                                    {f.DBEdit7, "0"}, {f.DBEdit2, "1000"}, {f.DBEdit13, "100"}, {f.DBEdit8, "100"}})
        typeText(box, QString::fromUtf8(text));
    // Forgets the first message, so the next comparison sees only what the second click brings up.
    boxes.clear();
    f.BtnOK->click();
    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|经营参数在重启软件后生效!!!"});
    EXPECT_EQ(rows(), 1);
    // The reader type chosen before the refused save is still in force for the one that succeeds.
    EXPECT_EQ(parameter("会员卡读写器类型").toInt(), 1);
    EXPECT_EQ(parameter("波特率").toString(), "9600");
}

// Choosing a reader type does not count as an edit of the row: closing asks nothing and the column
// stays 0. Only OK writes the choice.
TEST_F(SysParameter, TheReaderTypeAloneIsStoredByOkButNotByTheCloseButton)
{
    addRow();
    TfrmSysParameter &f = open();
    f.RadioSwipe->click();
    f.close();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(parameter("会员卡读写器类型").toInt(), 0);

    TfrmSysParameter &g = open();
    g.RadioSwipe->click();
    g.BtnOK->click();
    EXPECT_EQ(parameter("会员卡读写器类型").toInt(), 1);
}

TEST_F(SysParameter, CancelDropsTheChanges)
{
    addRow();
    TfrmSysParameter &f = open();
    retype(f.DBEdit10, "别的标题");
    f.BitBtn2->click();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(parameter("主标题").toString(), "星光酒吧");
    // The dataset belongs to dm and outlives the form, so an edit left open here would carry over
    // to the next user of the table.
    EXPECT_FALSE(IsEditing(dm->ADOTableSysPare));
}

// Cancel keeps the window open, No closes it and drops the title, Yes closes it and stores the
// title. The reader type stays 0 in the three cases.
TEST_F(SysParameter, ClosingOverAnEditedRowAsksAndYesStoresWithoutTheReaderType)
{
    addRow();
    const struct {
        ui::Answer answer;
        bool closed;
        QString title;
    } cases[] = {{ui::Answer::Cancel, false, "星光酒吧"}, {ui::Answer::No, true, "星光酒吧"},
                 {ui::Answer::Yes, true, "新标题"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        boxes.clear();
        TfrmSysParameter &f = open();
        retype(f.DBEdit10, "新标题");
        f.RadioSwipe->click();
        // The answer is queued first, because the question is asked and answered inside close().
        boxes.answerNext(c.answer);
        f.close();
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|是否保存当前设置？"});
        EXPECT_EQ(boxes.last().icon, ui::Icon::Question);
        EXPECT_EQ(f.isVisible(), !c.closed);
        EXPECT_EQ(parameter("主标题").toString(), c.title);
        EXPECT_EQ(parameter("会员卡读写器类型").toInt(), 0);
        // After Cancel the edit is still pending in the shared dataset. Dropping it lets the next
        // round start from the stored row.
        if (!c.closed)
            dm->CancelRow(dm->ADOTableSysPare);
        form.reset();
    }
}

TEST_F(SysParameter, WholeNumberBoxesRefuseBlankAndOtherText)
{
    addRow();
    // A single blank counts as empty and gets the "不能为空" message. Text that merely starts with
    // digits, such as "1;", "80%" or "2.5", is refused as not a whole number.
    const struct {
        QLineEdit *TfrmSysParameter::*box;
        const char *text;
        const char *message;
    } cases[] = {
        {&TfrmSysParameter::DBEdit3, "COM1", "端口号必须是整数!!!"},
        {&TfrmSysParameter::DBEdit3, "", "端口号不能为空!!!"},
        {&TfrmSysParameter::DBEdit4, "96OO", "波特率必须是整数!!!"},
        {&TfrmSysParameter::DBEdit4, "", "波特率不能为空!!!"},
        {&TfrmSysParameter::DBEdit4, " ", "波特率不能为空!!!"},
        {&TfrmSysParameter::DBEdit7, "2.5", "限制金额必须是整数!!!"},
        {&TfrmSysParameter::DBEdit7, "", "限制金额不能为空!!!"},
        {&TfrmSysParameter::DBEdit2, "一百", "会员卡充值多少得一积分必须是整数!!!"},
        {&TfrmSysParameter::DBEdit13, "1;", "会员卡消费多少得一积分必须是整数!!!"},
        {&TfrmSysParameter::DBEdit8, "80%", "本单位最低折扣率必须是整数!!!"},
        {&TfrmSysParameter::DBEdit8, "", "本单位最低折扣率不能为空!!!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        TfrmSysParameter &f = open();
        // A valid change is pending in each round, so the check on the title below shows that one
        // bad number holds back the whole row.
        retype(f.DBEdit10, "新标题");
        retype(f.*(c.box), QString::fromUtf8(c.text));
        f.BtnOK->click();
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + QString::fromUtf8(c.message)});
        EXPECT_TRUE(f.isVisible());
        // The form's own focusWidget() is asked, which does not depend on the window being the
        // active one.
        EXPECT_EQ(f.focusWidget(), f.*(c.box));
        EXPECT_EQ(parameter("主标题").toString(), "星光酒吧") << "nothing half-saved";
        EXPECT_EQ(parameter("波特率").toString(), "9600");
        dm->CancelRow(dm->ADOTableSysPare);
        form.reset();
    }
}

TEST_F(SysParameter, ASecondAdministratorsSaveIsRefused)
{
    addRow();
    TfrmSysParameter &f = open();
    // The second form runs on other(), so the two do not share a dataset. It is shown before the
    // first save and therefore still holds the old row when it tries to store its own title.
    TfrmSysParameter second(other());
    second.show();
    retype(f.DBEdit10, "甲");
    f.BtnOK->click();
    boxes.clear();
    retype(second.DBEdit10, "乙");
    second.BtnOK->click();
    EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + kRowChangedElsewhere});
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(parameter("主标题").toString(), "甲");
}

TEST_F(SysParameter, TheReceiptTitleChangedHereIsPrintedAfterARestart)
{
    addRow();
    exec("insert into T_帐单库 (帐单号, 查询日期, 收银员代码, 结算时间, 应收金额, 实收金额, 付款方式, 帐单状态代码) "
         "values ('202403090000042', '2024-03-09', '000001', '2024-03-09 21:15:08', 50000, 50000, '现金', 1)");
    TfrmSysParameter &f = open();
    retype(f.DBEdit10, "星光夜场");
    retype(f.DBEdit12, "谢谢，再见");
    f.BtnOK->click();
    // The form refers to *dm and has to go before the data module is reset.
    form.reset();

    // The restart: a new data module reads the parameters.
    dm.reset();
    TDMod &restarted = openDataModule();
    restarted.LoadStartupOptions();
    // The printer is not passed to anything. It catches the receipt by existing during the call,
    // so it must be created before PrintBillReceipt runs.
    print::testing::RecordingPrinter printer;
    PrintBillReceipt(restarted, nullptr, ReceiptKind::SalesSettlement, "202403090000042");
    ASSERT_EQ(printer.count(), 1);
    EXPECT_EQ(printer.last().findText("QRLabel14")->text, ">>>星光夜场<<<");
    EXPECT_EQ(printer.last().findText("QRLabel17")->text, "谢谢，再见");
    const QString pdf = QDir(baseDir()).filePath("receipt.pdf");
    print::writePdf(printer.last(), pdf);
    // Text taken from a PDF can contain extra line breaks and blanks; simplified() folds them so
    // that the title can be searched for.
    const QString printed = pdftools::text(pdf).simplified();
    EXPECT_TRUE(printed.contains(">>>星光夜场<<<")) << printed.toStdString();
}

} // namespace tillora
