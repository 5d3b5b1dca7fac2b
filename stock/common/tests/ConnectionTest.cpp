/*
 * Checks how the program gets its database connection at start and how it recovers a lost one.
 * createSysData reads the data-link file and tries to connect; when that fails the data-link
 * dialog opens, and the outcome is either an open connection or a ProgramEnd exception. A typical
 * test prepares the file, queues the dialog's answer, starts the construction and then looks at
 * the recorded boxes and the bytes left on disk. CheckConnection covers the later loss of a
 * connection, with a question to the user in place of the dialog.
 */
#include "stock/testing/StockFixture.h"
#include "DataLinkConnection.h"
#include "DataLinkFile.h"
#include "TfrmDataLink.h"
#include "stock/ProgramEnd.h"
#include "patronvault/Database.h"
#include "db/Connection.h"
#include "db/testing/ForeignFiles.h"
#include "ui/testing/ModalDriver.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using ui::Answer;
using ui::testing::onNextModal;

namespace stock {
namespace {

using testing::StockFixture;

// answerDialog only queues a reply and returns at once; expectEnd then starts the construction and
// expects it to fail. The order matters, because the dialog runs modally inside createSysData and
// needs its answer waiting.
class ConnectionTest : public StockFixture {
protected:
    // Answers the connection dialog with a database file, or cancels it.
    void answerDialog(const QString &file)
    {
        // file is copied into the lambda because the lambda runs later, when the caller's string
        // may be gone.
        onNextModal<TfrmDataLink>([file](TfrmDataLink *dialog) {
            if (file.isEmpty()) {
                dialog->buttons->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            // Index 0 is SQLite and index 1 is PostgreSQL, as DialogShowsTheCurrentDataLink shows.
            dialog->cboEngine->setCurrentIndex(0);
            dialog->edtFile->setText(file);
            dialog->buttons->button(QDialogButtonBox::Ok)->click();
        });
    }

    // Expects the construction to end the program after one box with text starting so.
    void expectEnd(const QString &textStart)
    {
        // The program's end arrives as an exception, so the test process lives on and can inspect
        // the boxes.
        try {
            createSysData();
            FAIL() << "the program went on";
        } catch (const ProgramEnd &end) {
            EXPECT_EQ(end.exitCode, 0);
        }
        // The count includes earlier boxes, so a test that calls this in a loop must clear them in
        // each pass.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, "VQ提示");
        EXPECT_TRUE(boxes.last().text.startsWith(textStart)) << boxes.last().text.toStdString();
    }

    // Nothing here creates this file, so a link to it is well formed but cannot connect.
    QString missingFile() const { return dir.filePath("data/none.sqlite"); }
};

TEST_F(ConnectionTest, ConnectsThroughTheDataLinkFile)
{
    createSysData();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(SysData->Connection->isOpen());
    EXPECT_EQ(SysData->Connection->databaseFile(), databaseFile());
    ASSERT_TRUE(SysData->Query && SysData->Proc && SysData->Query2);
    // The stock schema and its procedures are there.
    QString number, error;
    SysData->GetSerialNo(5, 0, number, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(number.size(), 13);
}

// Without the file the dialog comes up, and its OK both writes the link and lets the construction
// go on, with no box. Comparing bytes instead of text also pins down the file's encoding.
TEST_F(ConnectionTest, MissingDataLinkFileOpensTheDialogWhichWritesTheFile)
{
    QFile::remove(dataLinkPath());
    answerDialog(databaseFile());
    createSysData();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(SysData->Connection->isOpen());
    EXPECT_EQ(fileBytes(dataLinkPath()),
              dataLinkFileBytes("Provider=SQLite;Data Source=" + databaseFile()));
}

TEST_F(ConnectionTest, CancelledDialogLeavesTheFileByteForByte)
{
    writeDataLinkFile(dataLinkPath(), "Provider=SQLite;Data Source=" + missingFile());
    const QByteArray before = fileBytes(dataLinkPath());
    answerDialog({});
    expectEnd("数据库无法连接，程序终止：数据库文件" + missingFile() + "不存在。");
    EXPECT_EQ(fileBytes(dataLinkPath()), before);
}

// A data link names an existing database: an empty file is not made into a
// new one, nor is a damaged one opened.
TEST_F(ConnectionTest, AnEmptyOrDamagedDatabaseFileIsRefusedAndLeftAsItWas)
{
    const QString empty = dir.filePath("data/empty.sqlite");
    // Opening for writing creates the file with zero bytes, and the temporary QFile closes it at
    // the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString damaged = dir.filePath("damaged.sqlite");
    {
        // The inner block destroys the connection before damageDatabaseFile changes the file. The
        // database starts out as a proper one, so the damage alone causes the refusal.
        db::Connection venue;
        venue.setConnectionString("Data Source=" + damaged);
        patronvault::openDatabase(venue);
    }
    db::testing::damageDatabaseFile(damaged);
    const struct {
        QString file;
        // The second text stops at the bracket because details follow it; expectEnd compares only
        // the start.
        QString says;
    } cases[] = {{empty, "数据库无法连接，程序终止：The database file " + empty + " is empty; it was left unchanged."},
                 {damaged, "数据库无法连接，程序终止：The database " + damaged + " is damaged ("}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        boxes.clear();
        writeDataLinkFile(dataLinkPath(), "Provider=SQLite;Data Source=" + c.file);
        const QByteArray before = db::testing::fileDigest(c.file);
        answerDialog({});
        expectEnd(c.says);
        EXPECT_EQ(db::testing::fileDigest(c.file), before);
    }
}

TEST_F(ConnectionTest, OversizedDataLinkFileIsTreatedAsForeignAndLeftAsItWas)
{
    // Names the test database, but is padded to 1 MiB: not a data-link file.
    QFile file(dataLinkPath());
    // resize keeps the link text at the front and extends the file to 1048576 bytes, 16 times the
    // limit of 65536. Size alone must turn it away, although its start names a good database.
    ASSERT_TRUE(file.resize(qint64(1) << 20));
    const QByteArray before = fileBytes(dataLinkPath());
    answerDialog({});
    expectEnd("数据库无法连接，程序终止：文件" + dataLinkPath() + "不是数据连接文件：它超过了65536字节。");
    EXPECT_EQ(fileBytes(dataLinkPath()), before);
}

TEST_F(ConnectionTest, DataLinkNamingAFileOfAnotherProgramEndsTheProgramAndLeavesTheFile)
{
    const QString file = dir.filePath("data/other.db");
    for (const db::testing::ForeignFile kind : db::testing::kForeignFiles) {
        SCOPED_TRACE(db::testing::describe(kind));
        boxes.clear();
        db::testing::writeForeignFile(file, kind);
        const QByteArray before = db::testing::fileDigest(file);
        writeDataLinkFile(dataLinkPath(), "Provider=SQLite;Data Source=" + file);
        answerDialog({});
        // The two refusals differ: one is for a file that is not SQLite at all, the other for an
        // SQLite database with foreign contents.
        expectEnd("数据库无法连接，程序终止："
                  + (kind == db::testing::ForeignFile::NotSqlite
                         ? "The file " + file + " is not a SQLite database; it was left unchanged."
                         : "The SQLite database " + file + " is not a Patronvault database; it was left unchanged."));
        EXPECT_EQ(db::testing::fileDigest(file), before);
        // Each pass writes its foreign file to the same path, so data is reset before the next one
        // goes there.
        data.reset();
    }
}

// expectEnd does not fit here because two boxes are due: one after the failed choice, which does
// not yet speak of ending the program, and one after the cancel.
TEST_F(ConnectionTest, AFailingChoiceIsNamedAndTheDialogComesBackUntilCancelled)
{
    QFile::remove(dataLinkPath());
    const QString other = dir.filePath("data/other.sqlite");
    QString shownAgain;
    onNextModal<TfrmDataLink>([&](TfrmDataLink *dialog) {
        // The engine is left alone; the link checked at the end shows that the dialog starts on
        // SQLite when there is no file to read.
        dialog->edtFile->setText(other);
        // The dialog again, with what was chosen, after the box that says why.
        onNextModal<TfrmDataLink>([&](TfrmDataLink *again) {
            shownAgain = again->edtFile->text();
            again->buttons->button(QDialogButtonBox::Cancel)->click();
        });
        // The second answer has to be queued before this click, because the next dialog comes up
        // without control returning to the test body.
        dialog->buttons->button(QDialogButtonBox::Ok)->click();
    });
    try {
        createSysData();
        FAIL() << "the program went on";
    } catch (const ProgramEnd &end) {
        EXPECT_EQ(end.exitCode, 0);
    }
    EXPECT_EQ(shownAgain, other);
    const QString why = "数据库文件" + other + "不存在。";
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes().at(0).text, "数据库无法连接：" + why);
    EXPECT_EQ(boxes.boxes().at(1).text, "数据库无法连接，程序终止：" + why);
    // The failing choice stays in the file: OK wrote it although connecting failed, and the later
    // cancel does not take it back.
    EXPECT_EQ(readDataLinkFile(dataLinkPath()), "Provider=SQLite;Data Source=" + other);
}

// The second OK replaces the first choice in the file, and createSysData then returns normally.
// The single box is the one from the failed first try.
TEST_F(ConnectionTest, ACorrectedChoiceConnects)
{
    QFile::remove(dataLinkPath());
    onNextModal<TfrmDataLink>([&](TfrmDataLink *dialog) {
        dialog->edtFile->setText(dir.filePath("data/other.sqlite"));
        onNextModal<TfrmDataLink>([&](TfrmDataLink *again) {
            again->edtFile->setText(databaseFile());
            again->buttons->button(QDialogButtonBox::Ok)->click();
        });
        dialog->buttons->button(QDialogButtonBox::Ok)->click();
    });
    createSysData();
    EXPECT_TRUE(SysData->Connection->isOpen());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("数据库无法连接：数据库文件")) << boxes.last().text.toStdString();
    EXPECT_EQ(readDataLinkFile(dataLinkPath()), "Provider=SQLite;Data Source=" + databaseFile());
}

TEST_F(ConnectionTest, DataLinkFileThatCannotBeWrittenEndsTheProgram)
{
    // The file must go first, since a folder cannot be created under a name that is taken. The
    // database chosen below is a good one, so only writing the link can fail.
    QFile::remove(dataLinkPath());
    ASSERT_TRUE(QDir(dir.path()).mkdir("DataLink.udl")); // a folder in the file's place
    answerDialog(databaseFile());
    expectEnd("配置失败，请重新配置！");
}

TEST_F(ConnectionTest, ServerThatIsNotRunningEndsTheProgramAfterTheDialog)
{
    // A socket folder where no server listens.
    const QString server = dir.filePath("nosocket");
    ASSERT_TRUE(QDir(dir.path()).mkdir("nosocket"));
    // PostgreSQL clients take a host that is an absolute path as a directory of Unix sockets. The
    // directory exists, so what fails is reaching a server in it.
    writeDataLinkFile(dataLinkPath(),
                      "Provider=PostgreSQL;Data Source=" + server + ";Initial Catalog=Patronvault;User ID=stock");
    const QByteArray before = fileBytes(dataLinkPath());
    answerDialog({});
    expectEnd("数据库无法连接，程序终止：无法连接数据库服务器，请检查服务器名称和网络。");
    EXPECT_EQ(fileBytes(dataLinkPath()), before);
}

TEST_F(ConnectionTest, DialogShowsTheCurrentDataLink)
{
    writeDataLinkFile(dataLinkPath(),
                             "Provider=PostgreSQL;Data Source=db1;Initial Catalog=Patronvault;User ID=stock");
    // The dialog is built but not run: its constructor already loads the link into the fields.
    TfrmDataLink dialog(dataLinkPath(), dir.path());
    EXPECT_EQ(dialog.cboEngine->currentIndex(), 1);
    EXPECT_EQ(dialog.edtServer->text(), "db1");
    EXPECT_EQ(dialog.edtUser->text(), "stock");
    EXPECT_FALSE(dialog.edtFile->isEnabled());
    // OK depends on the field the chosen engine needs. An empty server disables it under
    // PostgreSQL; after the switch to SQLite a file name enables it, though the server is still
    // empty.
    dialog.edtServer->clear();
    EXPECT_FALSE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    dialog.cboEngine->setCurrentIndex(0);
    dialog.edtFile->setText("data/Patronvault.sqlite");
    EXPECT_TRUE(dialog.buttons->button(QDialogButtonBox::Ok)->isEnabled());
    // The relative path is resolved against the folder given to the constructor, which yields the
    // full path of the test database.
    EXPECT_EQ(dialog.connectionString(), "Provider=SQLite;Data Source=" + databaseFile());
}

// CheckConnection reads the data-link file again for each try, so the test steers success and
// failure by rewriting that file. The question comes only after a try has failed.
TEST_F(ConnectionTest, CheckConnectionRetriesUntilConnectedOrDeclined)
{
    createSysData();
    const QByteArray good = fileBytes(dataLinkPath());

    // Lost connection; the first retry fails, the user says Yes, the second succeeds.
    SysData->Connection->close();
    writeDataLinkFile(dataLinkPath(), "Provider=SQLite;Data Source=" + missingFile());
    // The handler runs while the question is up, before the Yes takes effect, so the good link is
    // back in time for the second try. Leaving the handler closes the file and flushes its bytes.
    boxes.onBox = [&](const ui::BoxRequest &) {
        QFile file(dataLinkPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good);
    };
    boxes.answerNext(Answer::Yes);
    // The old text proves that a successful check clears error.
    QString error = "old";
    SysData->CheckConnection(error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(SysData->Connection->isOpen());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "数据服务器连接失败，请检查网络连接后重试，是否重新连接？");
    EXPECT_EQ(boxes.last().buttons, ui::Buttons::YesNo);

    // Connected: nothing asked.
    SysData->CheckConnection(error);
    // Still the one box from the first part, as boxes was not cleared.
    EXPECT_EQ(boxes.count(), 1);

    // Declined.
    boxes.onBox = nullptr;
    SysData->Connection->close();
    writeDataLinkFile(dataLinkPath(), "Provider=SQLite;Data Source=" + missingFile());
    boxes.answerNext(Answer::No);
    SysData->CheckConnection(error);
    EXPECT_EQ(error, "数据服务器连接失败，请检查网络后重试！");
    EXPECT_FALSE(SysData->Connection->isOpen());
}

} // namespace
} // namespace stock
