// The login of a server data link: the connection dialog takes the password
// into the owner-only credentials file beside the programs, never into
// DataLink.udl; a refused login is named in Chinese and the dialog comes back;
// the front desk's login for the same user serves the stock programs too.
#include "stock/testing/StockFixture.h"
#include "ConnectionFailureText.h"
#include "DataLinkCredentials.h"
#include "DataLinkFile.h"
#include "TfrmDataLink.h"
#include "stock/ProgramEnd.h"
#include "settings/IniFile.h"
#include "ui/Dialogs.h"
#include "ui/testing/ModalDriver.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

namespace stock {
namespace {

using ui::testing::onNextModal;

// Returns the permission bits only, without the file type. If stat fails, the expectation reports
// it and the zeroed struct yields 0.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 0777;
}

// Makes the parent folder first, as the credentials file lies in a folder that may not exist yet.
// A failed ASSERT leaves only this helper; the calling test goes on.
void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Runs against a database server only. SetUp leaves a DataLink.udl with server and user but no
// password, so each test decides where the password comes from: typed in the dialog, read from the
// credentials file, or not given.
class DataLinkLogin : public testing::StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!database->onServer())
            GTEST_SKIP() << "The embedded database has no login.";
        const DataLinkSettings link = DataLinkSettings::fromConnectionString(dataLinkText());
        user = link.user;
        // Takes everything after the first "Password=" to the end of the text, so the password
        // must be the last part: "User ID=u;Password=abc" gives "abc".
        password = dataLinkText().section("Password=", 1);
        // The server and the login, without a password.
        writeDataLinkFile(dataLinkPath(), link.toConnectionString());
    }

    QString credentials() const { return credentialsFilePath(dir.path()); }

    QString user, password;
};

TEST_F(DataLinkLogin, ThePasswordTypedGoesToTheCredentialsFileAndTheNextStartConnectsAtOnce)
{
    ui::setDialogService(nullptr); // the real boxes, each with its own event loop
    QString refusal;
    // A click on OK runs the next window's event loop before it returns, so the handler for that
    // window must be set before the click. The windows come in this order: dialog with the wrong
    // password, refusal box, dialog with the right password.
    onNextModal<TfrmDataLink>([&](TfrmDataLink *dialog) {
        EXPECT_EQ(dialog->edtUser->text(), user);
        EXPECT_TRUE(dialog->edtPassword->text().isEmpty());
        EXPECT_EQ(dialog->edtPassword->echoMode(), QLineEdit::Password);
        dialog->edtPassword->setFocus();
        QTest::keyClicks(dialog->edtPassword, "not-the-password");
        onNextModal<QMessageBox>([&](QMessageBox *box) {
            refusal = box->windowTitle() + "|" + box->text();
            onNextModal<TfrmDataLink>([&](TfrmDataLink *again) {
                // The second dialog must still show the server of the link after the refusal.
                EXPECT_EQ(again->edtServer->text(), DataLinkSettings::fromConnectionString(dataLinkText()).server);
                // Selecting first makes the typed password replace whatever the field still holds
                // instead of being added to it.
                again->edtPassword->selectAll();
                QTest::keyClicks(again->edtPassword, password);
                // Keeps a picture of the filled dialog among the test artifacts; no expectation
                // depends on it.
                const QString shot = QDir(QStringLiteral(TILLORA_BIN_DIR "/../test-artifacts")).filePath("data_link_dialog.png");
                QDir().mkpath(QFileInfo(shot).absolutePath());
                again->grab().save(shot);
                again->buttons->button(QDialogButtonBox::Ok)->click();
            });
            box->button(QMessageBox::Ok)->click();
        });
        dialog->buttons->button(QDialogButtonBox::Ok)->click();
    });
    // Starts the whole chain above: it returns only after the second dialog was accepted, so the
    // handlers must already be in place.
    createSysData();
    ASSERT_TRUE(SysData->Connection->isOpen());
    EXPECT_EQ(refusal, "VQ提示|数据库无法连接：数据库服务器拒绝了该用户名或密码，请检查后重新输入。");

    // The data-link file holds no password; the credentials file does, for its owner only.
    EXPECT_FALSE(readDataLinkFile(dataLinkPath()).contains("Password", Qt::CaseInsensitive));
    EXPECT_FALSE(fileBytes(dataLinkPath()).contains(password.toUtf8()));
    EXPECT_EQ(settings::readIniValue(credentials(), "DataLink", "UserID"), user);
    EXPECT_EQ(settings::readIniValue(credentials(), "DataLink", "Password"), password);
    EXPECT_EQ(modeOf(credentials()), 0600u);

    // The next start of a stock program: no dialog, no box.
    data.reset();
    // Takes the place of the real boxes for the second start, so a message would be counted here
    // instead of waiting for a click.
    ui::testing::RecordingDialogs again;
    createSysData();
    EXPECT_TRUE(SysData->Connection->isOpen());
    EXPECT_EQ(again.count(), 0);
}

TEST_F(DataLinkLogin, WithoutAPasswordTheServersDemandIsNamedInChinese)
{
    // Cancelling the dialog ends the program through ProgramEnd with exit code 0. The handler must
    // be set before createSysData, which opens the dialog.
    onNextModal<TfrmDataLink>([](TfrmDataLink *dialog) { dialog->buttons->button(QDialogButtonBox::Cancel)->click(); });
    try {
        createSysData();
        FAIL() << "the program went on";
    } catch (const ProgramEnd &end) {
        EXPECT_EQ(end.exitCode, 0);
    }
    EXPECT_EQ(boxTexts(), QStringList{"数据库无法连接，程序终止：数据库服务器要求密码，请输入用户名和密码。"});
    // A cancelled login must not leave a credentials file behind.
    EXPECT_FALSE(QFile::exists(credentials()));
}

TEST_F(DataLinkLogin, TheFrontDesksLoginOfTheSameUserServesTheStockPrograms)
{
    // There is no [DataLink] section here, so the password can only come from [Database], whose
    // UserID equals the user of the link.
    writeText(credentials(), "[Database]\nUserID=" + user.toUtf8() + "\nPassword=" + password.toUtf8()
                                 + "\n[CardReader]\nSectorKey=A0A1A2A3A4A5\n");
    createSysData();
    EXPECT_TRUE(SysData->Connection->isOpen());
    EXPECT_EQ(boxes.count(), 0);
}

TEST(DataLinkCredentials, StoringKeepsTheOtherLinesAndLeavesTheFileTheOwnersOnly)
{
    QTemporaryDir dir;
    const QString file = credentialsFilePath(dir.path());
    // No file yet: it is made, in an etc/ folder of its own.
    storeDataLinkLogin(dir.path(), "stock", "first");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(dataLinkPassword(dir.path(), "stock"), "first");
    // A password is given out only for the user it was stored with; another user gets an empty
    // string.
    EXPECT_EQ(dataLinkPassword(dir.path(), "other"), "");

    writeText(file, "; venue login\n[Database]\nUserID=tillora\nPassword=desk;pw\n[DataLink]\nUserID=old\n"
                    "Password=old\n[CardReader]\nSectorKey=A0A1A2A3A4A5\n");
    // Opens the file to other readers on purpose, so that the check for 0600 below shows that
    // storing also tightens the mode of an existing file.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    // Blanks at both ends, quotes and a semicolon would be lost or cut short by a plain INI value;
    // the password has to come back character for character.
    storeDataLinkLogin(dir.path(), "stock", " \"quoted\" pw; x ");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(dataLinkPassword(dir.path(), "stock"), " \"quoted\" pw; x ");
    // The [Database] login stays usable beside the new one, while the old [DataLink] login is
    // replaced and its user finds no password any more.
    EXPECT_EQ(dataLinkPassword(dir.path(), "tillora"), "desk;pw");
    EXPECT_EQ(dataLinkPassword(dir.path(), "old"), "");
    EXPECT_EQ(settings::readIniValue(file, "CardReader", "SectorKey"), "A0A1A2A3A4A5");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("; venue login\n[Database]\n"));

    // A value takes one line of the file, so a password with a line break is refused rather than
    // written.
    EXPECT_THROW(storeDataLinkLogin(dir.path(), "stock", "two\nlines"), std::runtime_error);
}

TEST(ConnectionFailureText, NamesWhatTheUserCanCorrect)
{
    // Specific reasons must win over the general connection failure: the first text also says that
    // the connection to the server failed, yet it must ask for a password. A missing role and a
    // missing database both end in "does not exist" but get different answers. A text that matches
    // no known reason, like the last one, is shown unchanged.
    const struct {
        const char *engine;
        const char *shown;
    } cases[] = {
        {"Cannot connect to the database \"Patronvault\" on the server db1: connection to server on socket "
         "\"/x/.s.PGSQL.5432\" failed: fe_sendauth: no password supplied",
         "数据库服务器要求密码，请输入用户名和密码。"},
        {"connection to server at \"db1\" (10.0.0.5), port 5432 failed: FATAL:  password authentication failed for "
         "user \"stock\"",
         "数据库服务器拒绝了该用户名或密码，请检查后重新输入。"},
        {"connection to server failed: FATAL:  role \"nobody\" does not exist",
         "数据库服务器拒绝了该用户名或密码，请检查后重新输入。"},
        {"connection to server failed: FATAL:  database \"Patronvalt\" does not exist",
         "数据库服务器上没有该数据库，请检查数据库名称。"},
        {"could not translate host name \"db9\" to address: Name or service not known",
         "无法连接数据库服务器，请检查服务器名称和网络。"},
        {"connection to server at \"db1\", port 5432 failed: Connection refused",
         "无法连接数据库服务器，请检查服务器名称和网络。"},
        {"The database file /x/none.sqlite does not exist.", "The database file /x/none.sqlite does not exist."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.engine);
        EXPECT_EQ(connectionFailureText(QString::fromUtf8(c.engine)), QString::fromUtf8(c.shown));
    }
}

} // namespace
} // namespace stock
