/*
 * Checks which stock program each main-window entry starts, with which arguments and in which
 * folder. The fixture puts shell scripts under the programs' names into the base folder before the
 * window is started; triggering an entry runs one, and it reports itself in started.log there. The
 * tests compare those lines with the expected ones, and look at the recorded message boxes for
 * what the user was told.
 */
#include "MainWindowFixture.h"
#include "StockProgramStarter.h"
#include "TfrmInput.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tillora {

namespace {

const char *const kPrograms[] = {"Receivebook", "Issuebook", "Levelsbook", "Linesbook", "Totalsbook", "Tallybook"};

// A stand-in for a stock program: appends its name, working directory and
// arguments to started.log in its working directory.
void writeStandIn(const QString &folder, const QString &program)
{
    QFile script(QDir(folder).filePath(program));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Quoting "$@" keeps each argument whole, so a wrongly split or empty one shows between the
    // bars; a good line reads Levelsbook|folder|00001|1.
    script.write("#!/bin/sh\n"
                 "line=\"$(basename \"$0\")|$(pwd)\"\n"
                 "for a in \"$@\"; do line=\"$line|$a\"; done\n"
                 "echo \"$line\" >> started.log\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class StockProgramStart : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be tested here before the folder is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *program : kPrograms)
            writeStandIn(baseDir(), program);
        setRights("000001", true);
    }

    // Lines of started.log once it has `count` of them (the programs run detached).
    QStringList started(int count)
    {
        QStringList lines;
        // Polls for about 10 seconds (500 waits of 20 ms), then returns whatever was logged, so a
        // missing start fails in the caller's comparison.
        for (int i = 0; i < 500 && lines.size() < count; ++i) {
            QTest::qWait(20);
            QFile log(QDir(baseDir()).filePath("started.log"));
            if (log.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        }
        // Detached programs may log in any order, so callers must compare against a sorted list.
        lines.sort();
        return lines;
    }
};

TEST_F(StockProgramStart, EachEntryStartsItsProgramWithItsArgumentsInTheFrontDeskFolder)
{
    TfrmMain &w = start();
    // With the test's own directory elsewhere, the folder in the log can't merely be inherited.
    ASSERT_NE(QDir::currentPath(), QDir(baseDir()).canonicalPath());
    const QString dir = QDir(baseDir()).canonicalPath();
    struct Case {
        QAction *entry;
        bool password;
        const char *expected;
    };
    const Case cases[] = {
        {w.N17, false, "Receivebook|%1|00001|0|0|1"}, {w.N18, false, "Issuebook|%1|00001|5|0|1"},
        {w.N19, false, "Issuebook|%1|00001|4|0|1"},   {w.N21, false, "Levelsbook|%1|00001|1"},
        {w.N4, false, "Linesbook|%1|00001|0|0|1"},    {w.N34, false, "Totalsbook|%1|00001|0|0|1"},
        {w.N23, true, "Tallybook|%1|00001|0|0|1"},    {w.N36, true, "Tallybook|%1|00001|1|0|1"},
        {w.N24, true, "Tallybook|%1|00001|2|0|1"},
    };
    QStringList expected;
    for (const Case &c : cases) {
        // The answer must be ready before trigger().
        if (c.password)
            answerPassword("1234");
        c.entry->trigger();
        expected << QString(c.expected).arg(dir);
    }
    expected.sort();
    EXPECT_EQ(started(expected.size()), expected);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(StockProgramStart, StockTakeStartsNothingWithoutThePassword)
{
    TfrmMain &w = start();
    answerPassword("9999");
    w.N23->trigger();
    answerPassword(QString());
    w.N24->trigger();
    w.N21->trigger(); // a start after them shows that nothing else was started
    EXPECT_EQ(started(1), QStringList{"Levelsbook|" + QDir(baseDir()).canonicalPath() + "|00001|1"});
    // Two refusals, but just one box: only one of the two answers brings up the message.
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "密码错误,请核对!!!");
}

TEST_F(StockProgramStart, MissingProgramStartsNothingAndSaysNothing)
{
    ASSERT_TRUE(QFile::remove(QDir(baseDir()).filePath("Levelsbook")));
    TfrmMain &w = start();
    w.N21->trigger();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_FALSE(startProgramInFolder(baseDir(), "Levelsbook", "00001 1"));
    // Extra spaces must not become empty arguments: " 00001  0 0 1 " arrives as four.
    EXPECT_TRUE(startProgramInFolder(baseDir(), "Linesbook", " 00001  0 0 1 "));
    EXPECT_EQ(started(1), QStringList{"Linesbook|" + QDir(baseDir()).canonicalPath() + "|00001|0|0|1"});
}

} // namespace tillora
