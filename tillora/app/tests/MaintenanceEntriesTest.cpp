/*
 * Drives backup, restore and opening initialisation through their menu entries, against a real
 * database and a real dbbackup folder. A test first puts the folder, the rows and the answers in
 * place, queuing handlers for the modal windows in the order they will open, then triggers the
 * entry. It judges the outcome by the boxes shown, the files in the folder and the rows left. A
 * successful initialisation backs up before it deletes, and a restore that gets as far as the
 * file's content closes the main window whether it succeeds or not.
 */
#include "MainWindowFixture.h"
#include "TfrmInitSys.h"
#include "TfrmInput.h"
#include "db/testing/FileSizeLimit.h"
#include "patronvault/Backup.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace tillora {

using ui::testing::onNextModal;

namespace {

// Types text as an input method commits it: Chinese is not typed key by key.
void typeText(QWidget *widget, const QString &text)
{
    // The whole text arrives as one committed string, and sendEvent delivers it before returning,
    // so the field holds it when the next click comes.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The system menu's backup, restore and opening initialisation, driven as
// the system operator (000000, password "0000") would.
class MaintenanceEntries : public MainWindowFixture {
protected:
    // The window is shown so that isVisible() can later tell whether a restore has closed it.
    TfrmMain &startAsSystem()
    {
        TfrmMain &w = start("000000", "0000");
        w.show();
        return w;
    }
    QString backupFolder() const { return QDir(baseDir()).filePath("dbbackup"); }
    // A folder that does not exist gives an empty list, the same as an empty folder.
    QStringList backups() const { return QDir(backupFolder()).entryList(QDir::Files, QDir::Name); }
    void makeBackupFolder() { ASSERT_TRUE(QDir().mkpath(backupFolder())); }

    // A settled bill of the open day and a card with its member and a recharge.
    void addBusiness(const QString &billNo)
    {
        // The other keys come from the bill number: 202405010000001 gives the history bill
        // 202404300000001, the ID 1 and the card 000001. Numbers that differ in their last six
        // digits therefore give rows that do not collide.
        exec("insert into T_帐单库 (帐单号, 查询日期, 帐单状态代码) values (?, '2024-05-01', 1)", {billNo});
        // The closed day's bill of the same sequence number, as long as a bill number may be.
        const QString historyBill = "20240430" + billNo.right(7);
        exec("insert into T_历史帐单库 (帐单号, 查询日期, 帐单状态代码) values (?, '2024-04-30', 1)", {historyBill});
        // History rows keep the IDs their rows had on the open day.
        const int id = billNo.right(7).toInt();
        exec("insert into T_历史消费明细库 (ID, 帐单号, 菜品代码, 查询日期) values (?, ?, '0101', '2024-04-30')",
             {id, historyBill});
        exec("insert into T_历史帐单付款方式明细 (ID, 帐单号, 付款方式名称, 查询日期) values (?, ?, '现金', '2024-04-30')",
             {id, historyBill});
        // The card, its member, the recharge and the queued message share the card number. They
        // make four member rows beside the three history rows above, the totals the initialisation
        // test counts.
        exec("insert into T_会员卡信息 (会员卡编号, 类别代码, 状态代码) values (?, '01', 0)", {billNo.right(6)});
        exec("insert into T_会员档案 (会员卡编号, 姓名) values (?, '张三')", {billNo.right(6)});
        exec("insert into T_会员卡充值记录明细 (会员卡编号, 日期, 查询日期) values (?, '2024-05-01 10:00:00', '2024-05-01')",
             {billNo.right(6)});
        exec("insert into sms_queue (queued_at, card_no, mobile, message) values ('2024-05-01 10:00:00', ?, '13800000000', '周末八折')",
             {billNo.right(6)});
    }
    // The table name goes into the statement as text because a name cannot be bound.
    int rows(const char *table) { return scalar(QString("select count(*) from %1").arg(table)).toInt(); }

    // Answers the restore's password box with text, or cancels it (null).
    void answerSystemPassword(const QString &text)
    {
        onNextModal<TfrmInput>([=](TfrmInput *f) {
            EXPECT_EQ(f->windowTitle(), "确认系统用户密码:");
            EXPECT_EQ(f->Label->text(), "请输入系统用户的登录密码：");
            EXPECT_EQ(f->Edit1->echoMode(), QLineEdit::Password);
            // The box must not open with a password already filled in.
            EXPECT_TRUE(f->Edit1->text().isEmpty());
            if (text.isNull()) {
                f->BitBtn2->click();
                return;
            }
            QTest::keyClicks(f->Edit1, text);
            f->BitBtn1->click();
        });
    }
};

TEST_F(MaintenanceEntries, BackupNeedsItsFolderAndNamesTheFileByTheTime)
{
    // The folder does not exist yet, so the first attempt has to end with the error box.
    TfrmMain &w = startAsSystem();
    w.N31->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
    EXPECT_EQ(boxes.last().text, "目录不存在:" + backupFolder() + "/");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    EXPECT_FALSE(QDir(backupFolder()).exists()); // never created by the program

    makeBackupFolder();
    boxes.clear();
    // File names carry whole seconds only: a backup made at 10:00:00.9 is stamped 10:00:00, which
    // is earlier than the moment it began. One second of slack covers that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    w.N31->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "数据备份成功!!!");
    EXPECT_EQ(boxes.last().icon, ui::Icon::None);
    ASSERT_EQ(backups().size(), 1);
    const QString name = backups().first();
    ASSERT_TRUE(QRegularExpression("^patronvault\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d$").match(name).hasMatch())
        << name.toStdString();
    // The prefix "patronvault" has 11 letters, so the time starts at index 11.
    const QDateTime stamp = QDateTime::fromString(name.mid(11), "yyyy-MM-dd HH-mm-ss");
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, QDateTime::currentDateTime());
    // A name of the right form is not enough; the file itself must pass as a backup of this
    // database.
    EXPECT_NO_THROW(patronvault::checkBackupFile(dm->ADOConnection(), QDir(backupFolder()).filePath(name)));
}

TEST_F(MaintenanceEntries, BackupThatCannotBeWrittenSaysSoAndLeavesNoFile)
{
    TfrmMain &w = startAsSystem();
    makeBackupFolder();
    {
        // The limit holds for this block only, so the backup runs into it while the checks
        // afterwards run without it.
        const db::testing::FileSizeLimit full(4096);
        w.N31->trigger();
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Kestrun科技");
    EXPECT_EQ(boxes.last().text, "数据备份失败!!!");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    // A part written before the failure must be gone too, and the live database must be unharmed.
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_TRUE(integrityOk());
}

TEST_F(MaintenanceEntries, RestoreStopsAtEachRefusalWithItsMessage)
{
    TfrmMain &w = startAsSystem();
    makeBackupFolder();
    // The name has the form of a backup but no such file exists, so the refusal is about the
    // missing file.
    const QString missing = QDir(backupFolder()).filePath("patronvault2000-01-01 00-00-00");
    // One row per point where a restore can stop; texts lists every box expected, in order, and
    // dialogs tells whether the file dialog was reached.
    struct Case {
        const char *name;
        QString password; // null: cancelled
        ui::Answer others;
        QString file; // empty: dialog cancelled
        QStringList texts;
        int dialogs;
    };
    // The rows go one step further each time. In the third, the password with a trailing blank
    // still reaches the question about other computers, so that blank is not taken as a wrong
    // password.
    const Case cases[] = {
        {"password cancelled", QString(), ui::Answer::Yes, {}, {}, 0},
        {"wrong password", "1234", ui::Answer::Yes, {}, {"密码错误!!!"}, 0},
        {"other computers: no", "0000 ", ui::Answer::No, {}, {"如果其他电脑正在运行该软件,请先退出,继续操作否???"}, 0},
        {"dialog cancelled", "0000", ui::Answer::Yes, "", {"如果其他电脑正在运行该软件,请先退出,继续操作否???"}, 1},
        {"missing file", "0000", ui::Answer::Yes, missing,
         {"如果其他电脑正在运行该软件,请先退出,继续操作否???", "文件不存在:" + missing}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // File dialogs are counted as a difference, so the check does not depend on what clear()
        // does with earlier ones.
        const qsizetype dialogsBefore = boxes.fileDialogs().size();
        // Answers are queued only for rows that get as far as the question or the dialog; an
        // unused one could otherwise be taken by a later row.
        if (!c.texts.isEmpty() && c.texts.first().startsWith("如果"))
            boxes.answerNext(c.others);
        if (c.dialogs)
            boxes.fileNext(c.file);
        answerSystemPassword(c.password);
        w.N32->trigger();
        QStringList texts;
        for (const ui::BoxRequest &box : boxes.boxes())
            texts << box.text;
        EXPECT_EQ(texts, c.texts);
        ASSERT_EQ(boxes.fileDialogs().size() - dialogsBefore, c.dialogs);
        if (c.dialogs) {
            EXPECT_EQ(boxes.fileDialogs().last().caption, "请选择数据库文件");
            EXPECT_EQ(boxes.fileDialogs().last().dir, backupFolder() + "/");
        }
        if (!texts.isEmpty()) {
            EXPECT_EQ(boxes.boxes().first().caption, "Kestrun科技");
            // The first box is the question in every row that passes the password, while the last
            // one carries the outcome: for the missing file that is a Yes/No question followed by
            // an error.
            EXPECT_EQ(boxes.boxes().first().buttons,
                      texts.first().startsWith("如果") ? ui::Buttons::YesNo : ui::Buttons::Ok);
            EXPECT_EQ(boxes.last().icon, texts.last().startsWith("如果") ? ui::Icon::None : ui::Icon::Error);
        }
        // A refused restore leaves the program running.
        EXPECT_TRUE(w.isVisible());
    }
}

TEST_F(MaintenanceEntries, RestoreEndsTheProgramWithTheBackupInUseOrTheDatabaseAsItWas)
{
    makeBackupFolder();
    // The first bill is added before the backup and the second after it, so the bills found later
    // tell which state the database is in.
    addBusiness("202405010000001");
    startAsSystem().N31->trigger();
    ASSERT_EQ(backups().size(), 1);
    const QString good = QDir(backupFolder()).filePath(backups().first());
    addBusiness("202405010000002");
    // The name looks like a backup, so only the content can make the restore fail.
    const QString bad = QDir(backupFolder()).filePath("patronvault2024-05-01 10-00-00");
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write("no backup");
    badFile.close();

    // The order matters: the bad file comes first and must leave both bills, then the good backup
    // takes the database back to the first bill alone.
    const struct {
        const char *name;
        QString file;
        QString text;
        ui::Icon icon;
        QStringList bills;
    } cases[] = {
        {"not a backup", bad, "数据还原失败,,请重新运行本软件!!!!!!", ui::Icon::Error,
         {"202405010000001", "202405010000002"}},
        {"the backup", good, "数据还原成功,请重新运行本软件!!!", ui::Icon::None, {"202405010000001"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each restore closes the main window, so every row needs a program started anew.
        TfrmMain &w = startAsSystem();
        boxes.clear();
        boxes.answerNext(ui::Answer::Yes);
        boxes.fileNext(c.file);
        answerSystemPassword("0000");
        disconnect(); // the other programs have closed, as the box asks
        w.N32->trigger();
        // The question about other computers, then the result.
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_EQ(boxes.last().caption, "Kestrun科技");
        EXPECT_EQ(boxes.last().text, c.text);
        EXPECT_EQ(boxes.last().icon, c.icon);
        EXPECT_FALSE(w.isVisible());
        QStringList bills;
        // scalar() gives one value, so the bills are read one at a time; the ordering keeps the
        // offsets steady between the queries.
        for (int i = 0; i < rows("T_帐单库"); ++i)
            bills << scalar("select 帐单号 from T_帐单库 order by 帐单号 limit 1 offset ?", {i}).toString();
        EXPECT_EQ(bills, c.bills);
        EXPECT_TRUE(integrityOk());
    }
}

TEST_F(MaintenanceEntries, OpeningInitialisationAsksForThePasswordFirst)
{
    TfrmMain &w = startAsSystem();
    // With the folder in place, an empty listing later means that no backup was tried, not that
    // one failed for want of a folder.
    makeBackupFolder();
    onNextModal<TfrmInput>([](TfrmInput *f) {
        EXPECT_EQ(f->windowTitle(), "收银员密码");
        QTest::keyClicks(f->Edit1, "9999");
        f->BitBtn1->click();
    });
    w.N37->trigger(); // a form opened now would wait for a user who never comes
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "密码错误,请核对!!!");
    EXPECT_TRUE(backups().isEmpty());
}

// Every row starts from the same rows and a fresh folder, so its counts stand alone. The
// confirmation word is compared exactly, unlike the restore's password, where a trailing blank is
// accepted.
TEST_F(MaintenanceEntries, OpeningInitialisationBacksUpThenDeletesWhatIsTicked)
{
    struct Case {
        const char *name;
        QString word;
        bool folder;
        bool history;
        bool members;
        QString box; // empty: the form closes without a message
        int backups;
        bool historyKept;
        bool membersKept;
    };
    // The first three rows are refused and delete nothing, even with both boxes ticked. With
    // nothing ticked a backup is still made, and each tick removes only its own group.
    const Case cases[] = {
        {"word with a trailing blank", "确认删除 ", true, true, true, "请输入确认删除", 0, true, true},
        {"no word", "", true, true, true, "请输入确认删除", 0, true, true},
        {"folder missing", "确认删除", false, true, true, "目录不存在:", 0, true, true},
        {"nothing ticked", "确认删除", true, false, false, "", 1, true, true},
        {"history", "确认删除", true, true, false, "", 1, false, true},
        {"members", "确认删除", true, false, true, "", 1, true, false},
        {"both", "确认删除", true, true, true, "", 1, false, false},
    };
    TfrmMain &w = startAsSystem();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        QDir(backupFolder()).removeRecursively();
        if (c.folder)
            makeBackupFolder();
        // Emptying the tables first lets addBusiness insert the same keys again and leaves exactly
        // one row in each.
        for (const char *table : {"T_帐单库", "T_历史帐单库", "T_历史消费明细库", "T_历史帐单付款方式明细", "T_会员卡信息",
                                  "T_会员档案", "T_会员卡充值记录明细", "sms_queue"})
            exec(QString("delete from %1").arg(table));
        addBusiness("202405010000001");
        const int operators = rows("T_收银员");
        // The password box opens before the form, so its handler is queued first.
        answerPassword("0000");
        bool closed = false;
        onNextModal<TfrmInitSys>([&](TfrmInitSys *f) {
            EXPECT_EQ(f->windowTitle(), "开业初始化");
            EXPECT_EQ(f->size(), QSize(445, 228));
            EXPECT_EQ(f->RzCheckBox1->text(), "删除所有营业历史数据(帐单、消费明细、付款方式明细)");
            EXPECT_EQ(f->RzCheckBox2->text(), "删除会员卡信息(会员卡信息、会员档案、会员卡充值消费明细)");
            EXPECT_EQ(f->RzLabel1->text(), "请在左边的输入框输入\"确认删除\"");
            EXPECT_FALSE(f->RzCheckBox1->isChecked());
            EXPECT_FALSE(f->RzCheckBox2->isChecked());
            f->RzCheckBox1->setChecked(c.history);
            f->RzCheckBox2->setChecked(c.members);
            typeText(f->RzEdit1, c.word);
            QTest::mouseClick(f->RzBitBtn1, Qt::LeftButton);
            // Read here while the form still exists; after the trigger below has returned it may
            // be gone.
            closed = !f->isVisible();
            // An accepted run leaves the button disabled, while a refusal leaves it enabled for
            // another try.
            EXPECT_EQ(f->RzBitBtn1->isEnabled(), c.box.isEmpty() ? false : true);
            // A refused form stays open and has to be cancelled, or the trigger would not return.
            if (f->isVisible())
                f->RzBitBtn2->click();
        });
        w.N37->trigger();
        if (c.box.isEmpty()) {
            EXPECT_TRUE(closed);
            EXPECT_EQ(boxes.count(), 0);
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().caption, "Kestrun科技");
            EXPECT_TRUE(boxes.last().text.startsWith(c.box)) << boxes.last().text.toStdString();
            EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
        }
        // In the row without a folder the count is 0 on both sides.
        EXPECT_EQ(c.folder ? backups().size() : 0, c.backups);
        // Each of the three history tables holds one row, so the sum is 3 when kept and 0 when
        // wiped; the four member tables below work the same way.
        EXPECT_EQ(rows("T_历史帐单库") + rows("T_历史消费明细库") + rows("T_历史帐单付款方式明细"), c.historyKept ? 3 : 0);
        // A message queued for a wiped member goes with the member.
        EXPECT_EQ(rows("T_会员卡信息") + rows("T_会员档案") + rows("T_会员卡充值记录明细") + rows("sms_queue"),
                  c.membersKept ? 4 : 0);
        // The open day's bill, the operators and the business parameters survive every combination
        // of ticks.
        EXPECT_EQ(rows("T_帐单库"), 1);
        EXPECT_EQ(rows("T_收银员"), operators);
        EXPECT_EQ(rows("T_经营参数"), 1);
    }
}

// The initialisation's backup right after a manual one, in the same second:
// both succeed, the second under a numbered name, and restore takes each.
TEST_F(MaintenanceEntries, OpeningInitialisationRightAfterABackupBacksUpUnderANumberedName)
{
    TfrmMain &w = startAsSystem();
    makeBackupFolder();
    w.N31->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "数据备份成功!!!");
    ASSERT_EQ(backups().size(), 1);
    const QString manual = backups().first();
    // The manual backup as if taken again in each of the next seconds: the
    // initialisation's backup meets a backup of its own second whenever it runs.
    const QDateTime stamp = QDateTime::fromString(manual.mid(11), "yyyy-MM-dd HH-mm-ss");
    // A manual backup stamped 10:00:00 gets copies up to 10:00:05, six files in all. An
    // initialisation that runs within those seconds finds its plain name taken.
    QStringList taken{manual};
    for (int s = 1; s <= 5; ++s) {
        taken << patronvault::backupFileName(stamp.addSecs(s));
        // QFile::copy does not overwrite, so the assertion also shows that each of these names was
        // free.
        ASSERT_TRUE(QFile::copy(QDir(backupFolder()).filePath(manual), QDir(backupFolder()).filePath(taken.last())));
    }

    answerPassword("0000");
    onNextModal<TfrmInitSys>([&](TfrmInitSys *f) {
        f->RzCheckBox2->setChecked(true);
        typeText(f->RzEdit1, "确认删除");
        QTest::mouseClick(f->RzBitBtn1, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
        if (f->isVisible())
            f->RzBitBtn2->click();
    });
    w.N37->trigger();
    // The one box is still the manual backup's; a successful initialisation shows none.
    EXPECT_EQ(boxes.count(), 1) << boxes.last().text.toStdString();
    const QStringList all = backups();
    ASSERT_EQ(all.size(), taken.size() + 1);
    QStringList numbered = all;
    // Taking the six known names out leaves just the file the initialisation wrote.
    for (const QString &name : taken)
        numbered.removeOne(name);
    ASSERT_EQ(numbered.size(), 1);
    // The suffix " (2)" is four characters long; without it the name must be one of those already
    // taken.
    EXPECT_TRUE(taken.contains(numbered.first().chopped(4))) << numbered.first().toStdString();
    EXPECT_TRUE(numbered.first().endsWith(" (2)")) << numbered.first().toStdString();
    // The renamed file must be as valid as the manual one, so both go through the backup check.
    for (const QString &name : {manual, numbered.first()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NO_THROW(patronvault::checkBackupFile(dm->ADOConnection(), QDir(backupFolder()).filePath(name)));
    }
}

TEST_F(MaintenanceEntries, OpeningInitialisationWhoseBackupFailsShowsTheErrorAndDeletesNothing)
{
    TfrmMain &w = startAsSystem();
    makeBackupFolder();
    addBusiness("202405010000001");
    answerPassword("0000");
    onNextModal<TfrmInitSys>([&](TfrmInitSys *f) {
        // Both boxes are ticked, so every deletion the form offers is asked for when the backup
        // fails.
        f->RzCheckBox1->setChecked(true);
        f->RzCheckBox2->setChecked(true);
        typeText(f->RzEdit1, "确认删除");
        {
            // The limit covers only the click, so closing the form and the later queries run
            // without it.
            const db::testing::FileSizeLimit full(4096);
            QTest::mouseClick(f->RzBitBtn1, Qt::LeftButton);
        }
        // Unlike a refused word, a failed backup leaves the form open with its start button
        // disabled, so the only way on is the second button.
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->RzBitBtn1->isEnabled());
        f->RzBitBtn2->click();
    });
    w.N37->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "Tillora"); // the application's error box
    EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
    EXPECT_TRUE(backups().isEmpty());
    // One history bill and one card are still there: the deletion does not begin until the backup
    // has succeeded.
    EXPECT_EQ(rows("T_历史帐单库"), 1);
    EXPECT_EQ(rows("T_会员卡信息"), 1);
}

} // namespace tillora
