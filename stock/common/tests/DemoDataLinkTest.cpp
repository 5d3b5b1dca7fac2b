/*
 * Runs the demo script on the fixture's program folder and checks the DataLink.udl it leaves: byte
 * for byte what dataLinkFileBytes produces, and good enough for a stock program to open without a
 * box.
 */
#include "stock/testing/StockFixture.h"
#include "DataLinkFile.h"
#include <QFile>
#include <QProcess>

namespace stock {
namespace {

using testing::StockFixture;

// The demo set-up's DataLink.udl beside the programs.
class DemoDataLink : public StockFixture {
protected:
    // Gives the script's exit code, or -1 if it has not finished within 30 seconds.
    int runScript()
    {
        QProcess script;
        script.start("bash", {TILLORA_SOURCE_DIR "/scripts/demo-datalink.sh", dir.path()});
        if (!script.waitForFinished(30000))
            return -1;
        return script.exitCode();
    }
};

TEST_F(DemoDataLink, NamesTheDemoDatabaseSoAStockProgramOpensAtOnce)
{
    // The script leaves an existing file alone, so the fixture's own must go first.
    ASSERT_TRUE(QFile::remove(dataLinkPath()));
    ASSERT_EQ(runScript(), 0);
    EXPECT_EQ(fileBytes(dataLinkPath()), dataLinkFileBytes("Provider=SQLite;Data Source=data/Patronvault.sqlite"));
    createSysData();
    EXPECT_EQ(boxes.count(), 0);
    ASSERT_TRUE(SysData->Connection->isOpen());
    // The link holds a relative path; canonical paths make both sides comparable.
    EXPECT_EQ(QFileInfo(SysData->Connection->databaseFile()).canonicalFilePath(),
              QFileInfo(databaseFile()).canonicalFilePath());
}

TEST_F(DemoDataLink, LeavesAnExistingFileAsItIs)
{
    writeDataLinkFile(dataLinkPath(), "Provider=PostgreSQL;Data Source=db-host;Initial Catalog=Venue;User ID=stock");
    const QByteArray before = fileBytes(dataLinkPath());
    ASSERT_EQ(runScript(), 0);
    EXPECT_EQ(fileBytes(dataLinkPath()), before);
}

} // namespace
} // namespace stock
