/*
 * Tests how the program starts and how it refuses to: settings files, connection, creation of the
 * database, logon and parameters. Most tests start a TDMod inside the test process and look at its
 * result, its error text and the recorded boxes. Where the exit code and the whole of standard
 * error matter, runProgram starts a copy of the real program in a prepared folder instead. In both
 * ways the settings files and the state of the database have to be in place before the start,
 * since they decide its course.
 */
#include "FrontDeskFixture.h"
#include "TfrmLogon.h"
#include "ui/ClickableImage.h"
#include "ui/testing/ModalDriver.h"
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPushButton>
#include "settings/BoundedRead.h"
#include "ui/Dialogs.h"
#include <QProcess>
#include <QSettings>
#include <QTest>
#include "db/testing/ForeignFiles.h"
#include "patronvault/Database.h"
#include "patronvault/Schema.h"
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tillora {

using ui::testing::onNextModal;

class Startup : public FrontDeskFixture {
protected:
    // The defaults stand for a run that did not finish. An exit code of -1 cannot come from a
    // finished process, whose code lies between 0 and 255.
    struct ProgramRun {
        bool finished = false;
        int exitCode = -1;
        QString standardError;
    };

    // Runs a copy of the program in folder (the program finds its files beside
    // itself), without input; as an unprivileged user when asked and this test
    // runs as root.
    static ProgramRun runProgram(const QString &folder, bool otherUser = false)
    {
        ProgramRun run;
        const QString program = folder + "/Tillora";
        // QFile::copy does not overwrite, so a folder serves for one run only.
        EXPECT_TRUE(QFile::copy(TILLORA_BIN_DIR "/Tillora", program));
        // The libraries it loads from its own folder (the card reader library).
        const QDir bin(TILLORA_BIN_DIR);
        // The pattern also takes names with a version after .so.
        for (const QString &lib : bin.entryList({"libtagrw32.so*"}, QDir::Files))
            EXPECT_TRUE(QFile::copy(bin.filePath(lib), folder + "/" + lib));
        // A runtime folder of its own, so that the toolkit has nothing to say.
        const bool asNobody = otherUser && ::geteuid() == 0;
        // The runtime folder has to be reachable by the user the program runs as, so for the other
        // user it lies under /tmp as well. It is removed when this function returns, after the
        // program has ended.
        QTemporaryDir runtime(asNobody ? kSharedTemp : QDir::tempPath() + "/Tillora-runtime-XXXXXX");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess p;
        p.setProcessEnvironment(env);
        // File modes do not hold root back, so a read-only database would still be writable for
        // it. A test run by an ordinary user is bound by the modes already and starts the program
        // as itself.
        if (asNobody) {
            // QTemporaryDir makes folders for their owner only. The program's folder is therefore
            // opened for reading, and the runtime folder is handed over to the user who will write
            // in it.
            const QString nobody = QString::number(kNobody);
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            EXPECT_EQ(::chown(QFile::encodeName(runtime.path()).constData(), kNobody, kNobody), 0);
            // Changes user and group and drops the supplementary groups, which would otherwise be
            // inherited from root.
            p.start("setpriv", {"--reuid=" + nobody, "--regid=" + nobody, "--clear-groups", program});
        } else {
            p.start(program, {});
        }
        // A program that opened a window would wait here for an answer nobody gives. After a
        // minute it is killed, and finished stays false for the caller to report.
        run.finished = p.waitForFinished(60000);
        if (!run.finished) {
            p.kill();
            // Waits for the killed process to end, so that p is not destroyed while it still runs.
            p.waitForFinished();
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        run.exitCode = p.exitCode();
        run.standardError = QString::fromLocal8Bit(p.readAllStandardError());
        return run;
    }

    // Serves as both the user and the group number.
    static constexpr uid_t kNobody = 65534;
    // A folder that every user can reach (the usual temporary folder may not be).
    inline static const QString kSharedTemp = QStringLiteral("/tmp/Tillora-XXXXXX");

    // Writes a settings file as Windows editors save UTF-16: little endian, byte order mark, CRLF.
    static void writeUtf16(const QString &file, const QString &text)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // A failure here ends only this helper; the caller carries on unless it checks for it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes("\xFF\xFE", 2);
        const QString lines = QString(text).replace("\n", "\r\n");
        for (const QChar c : lines) {
            // Low byte first: S, which is 0x0053, becomes 53 00.
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Sets the database server for a start in folder. The name may also be the path of a database
    // file, as some tests below use it. QSettings writes the file at the latest when ini is
    // destroyed, so it is complete on return.
    static void writeServerName(const QString &folder, const QString &name)
    {
        QDir(folder).mkpath("etc");
        QSettings ini(folder + "/etc/DBConnSrv.ini", QSettings::IniFormat);
        ini.setValue("SQLServerCfg/SQLServerName", name);
    }

    // Opens conn on the front desk database below folder, with its schema.
    static void prepareAt(db::Connection &conn, const QString &folder)
    {
        conn.setConnectionString("Data Source=" + folder + "/data/Patronvault.sqlite");
        conn.open();
        patronvault::prepareDatabase(conn);
    }

    // Logs on as the system operator through the dialog.
    TDMod::StartResult startAndLogOn()
    {
        dm = std::make_unique<TDMod>(baseDir());
        // DMod is a plain pointer to the module that dm owns, so it has to be set again whenever
        // dm is replaced.
        DMod = dm.get();
        onNextModal<TfrmLogon>([](TfrmLogon *f) {
            // No operator is picked: the list opens on its first entry, 000000, whose password in
            // a new database is 0000.
            QTest::keyClicks(f->EditPassword, "0000");
            f->ImageOK->click();
        });
        return dm->DataModuleCreate(RunLogonDialog);
    }
};

TEST_F(Startup, WithoutSettingsFilesUsesTheDefaultServerAndWritesTheFiles)
{
    const QString serverFile = baseDir() + "/etc/DBConnSrv.ini";
    const QString credFile = baseDir() + "/etc/Credentials.ini";
    ASSERT_FALSE(QFile::exists(serverFile));
    ASSERT_EQ(startAndLogOn(), TDMod::StartResult::Ok);
    EXPECT_EQ(dm->ServerName(), "(local)");
    EXPECT_EQ(QSettings(serverFile, QSettings::IniFormat).value("SQLServerCfg/SQLServerName").toString(), "(local)");
    ASSERT_TRUE(QFile::exists(credFile));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(credFile).constData(), &st), 0);
    // The mask drops the file type and leaves the permissions: reading and writing for the owner,
    // nothing for others, as the file is meant for the database login.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(dm->ADOConnection().isOpen());
    EXPECT_EQ(dm->UserID(), "000000");
}

TEST_F(Startup, ConnectionStringCarriesTheKeysInOrderWithTheConfiguredLogin)
{
    QDir(baseDir()).mkpath("etc");
    QSettings cred(baseDir() + "/etc/Credentials.ini", QSettings::IniFormat);
    cred.setValue("Database/UserID", "desk");
    cred.setValue("Database/Password", "s3cret");
    // cred lives until the end of the test, so the file is written now, before the data module
    // reads it.
    cred.sync();
    openDataModule();
    // Compares the whole text, which fixes the order and spelling of the keys. User ID and
    // password come from the file, the data source from the argument.
    EXPECT_EQ(dm->ConnectionStringFor("(local)"),
              "Provider=SQLOLEDB.1;Password=s3cret;Persist Security Info=True;User ID=desk;"
              "Initial Catalog=Patronvault;Data Source=(local);Use Procedure for Prepare=1;"
              "Auto Translate=True;Packet Size=4096;Use Encryption for Data=False;"
              "Tag with column collation when possible=False");
}

TEST_F(Startup, CancelledLogonEndsTheStartWithoutLogEntry)
{
    dm = std::make_unique<TDMod>(baseDir());
    DMod = dm.get();
    onNextModal<TfrmLogon>([](TfrmLogon *f) { f->ImageCancel->click(); });
    // Cancelling has a result of its own and is not treated as an error, so no box is expected.
    EXPECT_EQ(dm->DataModuleCreate(RunLogonDialog), TDMod::StartResult::LogonCancelled);
    EXPECT_EQ(scalar("select count(*) from operator_log").toInt(), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Startup, ProgramEndsWithMinusOneAndNoMessageWhenTheServerIsUnreachable)
{
    QDir(baseDir()).mkpath("etc");
    QSettings ini(baseDir() + "/etc/DBConnSrv.ini", QSettings::IniFormat);
    ini.setValue("SQLServerCfg/SQLServerName", "dbserver01");
    // Written now, as the program reads the file from another process.
    ini.sync();

    const ProgramRun run = runProgram(baseDir());
    ASSERT_TRUE(run.finished) << "the program waited for something (a window?)";
    // The system keeps only the low eight bits of an exit code, which makes 255 out of -1.
    EXPECT_EQ(run.exitCode, 255); // -1
    // An unknown server name must not be taken for a new database to create.
    EXPECT_FALSE(QFile::exists(baseDir() + "/data/dbserver01.sqlite"));
}

TEST_F(Startup, FailedStartWritesOneLineSayingWhyAndShowsNothing)
{
    // One way for the start to fail: arrange brings a new folder into the faulty state, and reason
    // has to appear in the line the program writes.
    struct FailureCase {
        const char *name;
        std::function<void(const QString &folder)> arrange;
        const char *reason; // a part of the line that says why
        bool otherUser = false; // started as another user, for whom the database is read-only
    };
    // Lives outside the cases because the lock has to last from arrange until the program has
    // ended.
    std::unique_ptr<db::Connection> holder; // keeps a database locked
    const FailureCase cases[] = {
        {"unreachable server",
         [](const QString &folder) { writeServerName(folder, "dbserver01"); },
         "服务器dbserver01上"},
        {"unreachable server named in UTF-16",
         [](const QString &folder) {
             writeUtf16(folder + "/etc/DBConnSrv.ini", "[SQLServerCfg]\nSQLServerName=dbserver01\n");
         },
         "服务器dbserver01上"},
        {"corrupt database",
         [](const QString &folder) {
             QFile f(folder + "/data/Patronvault.sqlite");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // A file of this one repeated byte lacks the header that a SQLite file begins with.
             f.write(QByteArray(8192, '\x5a'));
         },
         "/data/Patronvault.sqlite"},
        {"newer database",
         [](const QString &folder) {
             db::Connection conn;
             prepareAt(conn, folder);
             // Records a version one above the latest this program has, as a later program would
             // leave it.
             conn.execute("insert into schema_version (version, applied_at) values (?, '2099-01-01 00:00:00')",
                          {patronvault::latestSchemaVersion() + 1});
         },
         "newer than this program knows"},
        {"locked database",
         [&holder](const QString &folder) {
             holder = std::make_unique<db::Connection>();
             prepareAt(*holder, folder);
             holder->execute("PRAGMA locking_mode = EXCLUSIVE");
             holder->begin();
             holder->execute("update business_day set work_date = work_date");
         },
         "locked"},
        {"read-only database",
         [](const QString &folder) {
             {
                 // The inner block closes the connection before the modes change, so that SQLite
                 // has finished with its files.
                 db::Connection conn;
                 prepareAt(conn, folder);
             }
             ASSERT_EQ(::chmod(QFile::encodeName(folder + "/data/Patronvault.sqlite").constData(), 0444), 0);
             // The folder is closed too, because SQLite has to make a journal beside the database
             // in order to write. The mode is put back at the end of the loop so that the
             // temporary folder can be removed.
             ASSERT_EQ(::chmod(QFile::encodeName(folder + "/data").constData(), 0555), 0);
         },
         "/data/Patronvault.sqlite", true},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder(c.otherUser ? kSharedTemp : QDir::tempPath() + "/Tillora-XXXXXX");
        ASSERT_TRUE(folder.isValid());
        // arrange writes into data, so the folder has to exist first.
        ASSERT_TRUE(QDir(folder.path()).mkpath("data"));
        c.arrange(folder.path());
        const ProgramRun run = runProgram(folder.path(), c.otherUser);
        // Releases the lock and closes the database before its folder is removed; does nothing in
        // the other cases.
        holder.reset();
        ASSERT_TRUE(run.finished) << "the program waited for something (a window?)";
        EXPECT_EQ(run.exitCode, 255); // -1
        const QStringList lines = run.standardError.split('\n', Qt::SkipEmptyParts);
        // Just one line is allowed, so further output of any kind on standard error fails the case
        // as well.
        ASSERT_EQ(lines.size(), 1) << run.standardError.toStdString();
        EXPECT_TRUE(lines[0].startsWith("Tillora: cannot open the database: ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.reason))) << lines[0].toStdString();
        EXPECT_TRUE(run.standardError.endsWith('\n'));
        ::chmod(QFile::encodeName(folder.path() + "/data").constData(), 0755);
    }
}

TEST_F(Startup, SettingsFilesSavedAsUtf16AreRead)
{
    // The database of the test, named by its file rather than by the default name.
    writeUtf16(baseDir() + "/etc/DBConnSrv.ini", "[SQLServerCfg]\nSQLServerName=data/Patronvault.sqlite\n");
    writeUtf16(baseDir() + "/etc/Credentials.ini", "[CardReader]\nSectorKey=A0A1A2A3A4A5\n");
    // Credentials that others can read cause a warning at the start, so the file is made the
    // owner's only.
    ASSERT_TRUE(QFile::setPermissions(baseDir() + "/etc/Credentials.ini", QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_EQ(startAndLogOn(), TDMod::StartResult::Ok);
    // ServerName keeps the text of the file as it stands, a relative path here.
    EXPECT_EQ(dm->ServerName(), "data/Patronvault.sqlite");
    EXPECT_EQ(dm->Settings().sectorKey, "A0A1A2A3A4A5");
}

// A settings file that is there but cannot be read ends the start with one
// line on standard error and the error box, and nothing is made in its stead.
TEST_F(Startup, ASettingsFileThatCannotBeReadEndsTheStartSayingWhy)
{
    // spoil gets the full path of the settings file and makes it unreadable in its own way; why
    // has to appear in the message.
    struct UnreadableCase {
        const char *name;
        const char *file;
        std::function<void(const QString &path)> spoil;
        const char *why;
    };
    const UnreadableCase cases[] = {
        {"server settings are a folder", "DBConnSrv.ini", [](const QString &path) { QDir().mkpath(path); },
         "DBConnSrv.ini: "},
        {"server settings too large", "DBConnSrv.ini",
         [](const QString &path) {
             // writeServerName adds etc itself, so it is given the folder above the one that holds
             // the file.
             writeServerName(QFileInfo(path).absolutePath() + "/..", "dbserver01");
             // The file is valid at first and then grows to one byte over the limit, so that its
             // size is the only thing wrong with it.
             ASSERT_TRUE(QFile(path).resize(settings::kMaxSettingsFileSize + 1));
         },
         "more than 65536 bytes"},
        {"credentials in broken UTF-16", "Credentials.ini",
         [](const QString &path) {
             writeUtf16(path, "[Database]\nUserID=desk\n");
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::Append));
             // A single byte more makes the length odd, which leaves half a UTF-16 unit at the
             // end.
             f.write("x");
             // Keeps the warning about readable credentials from adding a second line to the
             // output.
             ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
         },
         "Credentials.ini: it begins as UTF-16"},
    };
    ui::setDialogService(nullptr); // the real box, with its own event loop
    for (const UnreadableCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("etc/") + c.file);
        QDir().mkpath(folder.filePath("etc"));
        c.spoil(path);
        // A failed assertion in spoil leaves only the lambda, so the case is stopped here.
        ASSERT_FALSE(HasFatalFailure());
        TDMod desk(folder.path());
        QString shown;
        onNextModal<QMessageBox>([&](QMessageBox *box) {
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        bool loggedOn = false;
        testing::internal::CaptureStderr();
        // The callback stands in for the logon dialog and notes that it was called. The start has
        // to end before it gets there.
        const TDMod::StartResult result = desk.DataModuleCreate([&](TDMod &) { return loggedOn = true; });
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(result, TDMod::StartResult::SettingsUnreadable);
        EXPECT_FALSE(loggedOn);
        EXPECT_FALSE(desk.ADOConnection().isOpen());
        // No database may be made under the default name when the configured one could not be
        // read.
        EXPECT_FALSE(QFile::exists(folder.filePath("data/Patronvault.sqlite")));
        // The toolkit may add words of its own about the box.
        const QStringList lines = err.split('\n').filter(QRegularExpression("^Tillora"));
        EXPECT_EQ(lines.size(), 1) << err.toStdString();
        // Without a line the checks below would read past the end of the list.
        if (lines.isEmpty())
            continue;
        EXPECT_TRUE(lines[0].startsWith("Tillora: Cannot read the settings file " + path + ": ")) << err.toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.why))) << err.toStdString();
        // The box shows the same reason as standard error: mid(9) cuts off the nine characters of
        // "Tillora: ".
        EXPECT_EQ(shown, "设置文件无法读取，程序终止：" + lines[0].mid(9));
    }
}

TEST_F(Startup, NewDatabaseAndItsFolderAreTheOwnersOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // With this mask new files can normally be read by everyone, so modes for the owner only must
    // come from the program. The mask belongs to the whole process and is therefore put back
    // afterwards.
    const mode_t savedMask = ::umask(022);
    {
        TDMod fresh(folder.path());
        EXPECT_TRUE(fresh.OpenConnection()) << fresh.ConnectionError().toStdString();
    }
    ::umask(savedMask);
    for (const char *name : {"data/Patronvault.sqlite", "data"}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder.filePath(name)).constData(), &st), 0);
        // 0077 selects the bits of group and others: 0600 gives 0, while 0644 would give 044.
        EXPECT_EQ(st.st_mode & 0077, 0u) << std::oct << (st.st_mode & 0777);
    }
    // Files made afterwards get the process's usual mode again.
    QFile later(folder.filePath("later.txt"));
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.close();
    EXPECT_TRUE(later.permissions() & QFile::ReadOther);

    // An existing database keeps the mode it has.
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("data/Patronvault.sqlite"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        // Opening the database a second time must not take away the reading rights given above.
        TDMod again(folder.path());
        EXPECT_TRUE(again.OpenConnection());
    }
    EXPECT_TRUE(QFile::permissions(folder.filePath("data/Patronvault.sqlite")) & QFile::ReadOther);
}

TEST_F(Startup, DatabaseFileOfAnotherProgramIsRefusedAndLeftUnchanged)
{
    const QString file = baseDir() + "/data/other.db";
    writeServerName(baseDir(), file);
    for (const db::testing::ForeignFile kind : db::testing::kForeignFiles) {
        SCOPED_TRACE(db::testing::describe(kind));
        // Each kind replaces the file of the round before; the path in the settings stays the
        // same.
        db::testing::writeForeignFile(file, kind);
        // The digest is taken before the start and again after it, so that a refusal which still
        // wrote to the file is noticed.
        const QByteArray before = db::testing::fileDigest(file);
        TDMod desk(baseDir());
        EXPECT_FALSE(desk.OpenConnection());
        // The message tells a file that is not SQLite at all from a SQLite database with other
        // contents.
        EXPECT_EQ(desk.ConnectionError(),
                  kind == db::testing::ForeignFile::NotSqlite
                      ? "The file " + file + " is not a SQLite database; it was left unchanged."
                      : "The SQLite database " + file + " is not a Patronvault database; it was left unchanged.");
        EXPECT_FALSE(desk.ADOConnection().isOpen());
        EXPECT_EQ(db::testing::fileDigest(file), before);
    }
    // OpenConnection reports through ConnectionError and leaves it to the caller to show
    // something.
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Startup, EmptyOrMissingDatabaseFileGetsTheDatabase)
{
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty file" : "missing file");
        const QString file = baseDir() + (empty ? "/data/empty.db" : "/data/new.db");
        if (empty) {
            QFile f(file);
            // Opening for writing is enough to make a file of zero bytes; f closes it at the end
            // of the block.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        writeServerName(baseDir(), file);
        TDMod desk(baseDir());
        ASSERT_TRUE(desk.OpenConnection()) << desk.ConnectionError().toStdString();
        EXPECT_EQ(desk.ADOConnection().databaseFile(), file);
        // Both files have to end with the full schema, not just with an open connection.
        EXPECT_EQ(patronvault::schemaVersion(desk.ADOConnection()), patronvault::latestSchemaVersion());
    }
}

TEST_F(Startup, CredentialsOthersCanReadAreUsedWithOneWarning)
{
    QDir(baseDir()).mkpath("etc");
    const QString credFile = baseDir() + "/etc/Credentials.ini";
    {
        // The block destroys cred, which writes the file; only then can its permissions be set
        // below.
        QSettings cred(credFile, QSettings::IniFormat);
        cred.setValue("CardReader/SectorKey", "A0A1A2A3A4A5");
    }
    struct ModeCase {
        const char *name;
        QFile::Permissions extra;
        bool warned;
    };
    const ModeCase cases[] = {
        {"owner only", {}, false},
        {"group can read", QFile::ReadGroup, true},
        {"others can read", QFile::ReadOther, true},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::setPermissions(credFile, QFile::ReadOwner | QFile::WriteOwner | c.extra));
        // Ends the module of the round before ahead of the capture, so that only the new start is
        // recorded.
        dm.reset();
        testing::internal::CaptureStderr();
        openDataModule();
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(dm->Settings().sectorKey, "A0A1A2A3A4A5");
        if (!c.warned) {
            // Compared with the empty string, so any other output of the start would fail here
            // too.
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_EQ(err, "Tillora: warning: " + credFile
                           + " can be read by other users; it holds the database login and the card reader "
                             "secrets (chmod 600 restricts it).\n");
    }
}

TEST_F(Startup, ANewDatabaseStartsWithoutABoxOnItsDefaultParameters)
{
    ASSERT_EQ(startAndLogOn(), TDMod::StartResult::Ok);
    EXPECT_EQ(boxes.count(), 0);
    const TSysOptions &o = dm->SysOptions();
    EXPECT_EQ(o.SysOpt_CompanyName, "");
    EXPECT_EQ(o.SysOpt_ReadBaud, "9600");
    EXPECT_EQ(o.SysOpt_MCPlusJF, 1000);
    EXPECT_EQ(o.SysOpt_DiscountLimit, 100);
    EXPECT_EQ(o.SysOpt_PriceMode, "单价1");
    EXPECT_FALSE(o.SysOpt_CanUsedStore);
    EXPECT_FALSE(o.SysOpt_CanUsedReader);
    // The port index counts from 0, so the first port gives 0.
    EXPECT_EQ(dm->ReaderPortIndex(), 0);
    EXPECT_EQ(dm->ReaderBaud(), 9600);
}

TEST_F(Startup, MissingOrUnreadableParametersAreNamedInChineseOnceAndTheStartGoesOn)
{
    // Each setUp spoils the parameters row in one way. The last value has two letters O in place
    // of zeros, so it looks like a number but is not one.
    const struct {
        const char *name;
        const char *setUp; // statement on the parameters row
        const char *text;
    } cases[] = {
        {"no row", "delete from T_经营参数", "经营参数尚未设置，请系统管理员在“经营参数”中设置！"},
        {"blank baud", "update T_经营参数 set 波特率 = ''",
         "经营参数“波特率”的值“”不是整数，请系统管理员在“经营参数”中改正！"},
        {"baud with letters", "update T_经营参数 set 波特率 = '96OO'",
         "经营参数“波特率”的值“96OO”不是整数，请系统管理员在“经营参数”中改正！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all rounds, and the count below is meant for one start.
        boxes.clear();
        // Every case begins with one new row, since the one before deleted or spoiled it.
        exec("delete from T_经营参数");
        exec("insert into T_经营参数 (单位名称) values ('测试')");
        exec(QString::fromUtf8(c.setUp));
        dm.reset();
        // The start succeeds in spite of the parameters; the box only tells the operator about
        // them.
        ASSERT_EQ(startAndLogOn(), TDMod::StartResult::Ok);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.text));
    }
    // The log entry came before the failing step, once per start.
    EXPECT_EQ(scalar("select count(*) from operator_log").toInt(), 3);
}

TEST_F(Startup, NullOptionColumnsTakeTheirDefaultsAndFillTheReaderSettings)
{
    exec("delete from T_经营参数");
    // The columns left out of the statement take their column default, or NULL where they have
    // none.
    exec("insert into T_经营参数 (单位名称) values (NULL)");
    ASSERT_EQ(startAndLogOn(), TDMod::StartResult::Ok);
    const TSysOptions &o = dm->SysOptions();
    // A NULL name is read as an empty text.
    EXPECT_EQ(o.SysOpt_CompanyName, "");
    EXPECT_EQ(o.SysOpt_ReaderPort, 1);
    EXPECT_EQ(o.SysOpt_ReadBaud, "9600");
    EXPECT_EQ(o.SysOpt_MCPlusJF, 1000);
    EXPECT_EQ(o.SysOpt_DiscountLimit, 100);
    EXPECT_EQ(o.SysOpt_PriceMode, "单价1");
    EXPECT_FALSE(o.SysOpt_CanYSLimit);
    EXPECT_EQ(dm->ReaderPortIndex(), 0);
    EXPECT_EQ(dm->ReaderBaud(), 9600);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(Startup, OptionValuesAreReadFromTheRow)
{
    exec("delete from T_经营参数");
    // The port, baud rate and price mode differ from the defaults checked above, so a default
    // cannot pass for a value read from the row.
    exec("insert into T_经营参数 (单位名称, 启用仓库, 端口号, 波特率, 会员卡读写器类型, 商品执行单价, 实收与应收差额限制金额) "
         "values ('海港酒吧', 1, 3, '19200', 1, '单价2', 5)");
    ASSERT_EQ(startAndLogOn(), TDMod::StartResult::Ok);
    EXPECT_EQ(dm->SysOptions().SysOpt_CompanyName, "海港酒吧");
    EXPECT_TRUE(dm->SysOptions().SysOpt_CanUsedStore);
    EXPECT_EQ(dm->SysOptions().SysOpt_YSMoneyLimit, 5);
    EXPECT_EQ(dm->SysOptions().SysOpt_PriceMode, "单价2");
    // The row counts ports from 1 and the index from 0, so port 3 gives 2.
    EXPECT_EQ(dm->ReaderPortIndex(), 2);
    EXPECT_EQ(dm->ReaderBaud(), 19200);
    EXPECT_EQ(dm->ReaderType(), 1);
}

} // namespace tillora
