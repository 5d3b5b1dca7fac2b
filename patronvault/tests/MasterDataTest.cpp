// Stock master data in CSV files: the example a venue edits is what the demo
// venue holds, loads into a new database and lists back as it stands; bad
// files are refused by line and column with nothing stored; rows already
// there are updated.
#include "DemoDatabase.h"
#include "patronvault/MasterData.h"
#include <QDir>
#include <QFile>

using namespace patronvault;

namespace {

// The macro is joined to the literal at compile time, so the build has to define it as a quoted
// string.
const QString kExample = QStringLiteral(TILLORA_SOURCE_DIR "/patronvault/masterdata");

// EXPECT is used because ASSERT cannot appear in a function that returns a value. If the file does
// not open, the failure is recorded and the result is empty, so the caller's comparison fails too.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QStringList exampleFiles()
{
    QStringList files;
    for (const QString &name : masterDataFiles())
        files << QDir(kExample).filePath(name);
    return files;
}

// Twelve columns with the line end included, so rows can be appended directly. Cases that alter
// the header do so on a copy, since QByteArray::replace changes its object in place.
const QByteArray kGoodsHeader =
    "ShangPinBM,ShangPinMC,DanWei,XiaoDanWei,BaoZhuang,LingShouDJ,PinYinMa,WuBiMa,ZiDingMa,LeiBieBM,MingXiLBBM,ZhuXiaoBZ\n";

} // namespace

// A database as `patronvault create` leaves it: the schema, nothing more.
class MasterData : public PatronvaultDatabaseTest {
protected:
    MasterData() { startWithSchema = true; }

    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        patronvault::prepareDatabase(conn);
    }

    // Every master data table as CSV text.
    QByteArray everything()
    {
        // Used as a before and after snapshot. Because it joins all the tables, it also shows a
        // supplier row left behind by a load that failed in the goods file.
        QByteArray all;
        for (const QString &name : masterDataFiles())
            all += masterDataCsv(conn, name);
        return all;
    }

    // Replaces a file of the same name, which lets the bad-file cases reuse one path. Without text
    // mode the bytes go out unchanged, including a byte order mark or CRLF, and the file is closed
    // on return, before the loader opens it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
};

using MasterDataOfTheDemo = DemoDatabaseTest;

// Compares the listing of the demo database with the example files, so a change to either one
// alone makes this fail.
TEST_F(MasterDataOfTheDemo, IsTheExampleAVenueEdits)
{
    for (const QString &name : masterDataFiles()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(QString::fromUtf8(masterDataCsv(conn, name)), QString::fromUtf8(fileBytes(QDir(kExample).filePath(name))));
    }
}

TEST_F(MasterData, TheExampleLoadsIntoANewDatabaseAndListsAsItStands)
{
    // The result counts the rows of all the files together, so adding or removing an example row
    // changes this number.
    EXPECT_EQ(loadMasterData(conn, exampleFiles()), 46);
    for (const QString &name : masterDataFiles()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(QString::fromUtf8(masterDataCsv(conn, name)), QString::fromUtf8(fileBytes(QDir(kExample).filePath(name))));
    }
    // What the stock programs read of it.
    EXPECT_EQ(rows("SELECT KuFangMC, KuFangLB, ChuKuFS, JiJiaFS FROM v_SR_Sys_StoreRoom WHERE KuFangBM = '00002'"),
              (QList<QVariantList>{{"总仓库", 0, 1, 2}}));
    // Package size and price are stored in ten-thousandths: 120000 is 12 bottles to a case and
    // 1200000 is a price of 120.
    EXPECT_EQ(rows("SELECT DanWei, XiaoDanWei, BaoZhuang, LingShouDJ FROM SR_Sys_Article WHERE ShangPinBM = '0103'"),
              (QList<QVariantList>{{"箱", "瓶", 120000, 1200000}}));
}

TEST_F(MasterData, RowsWithACodeThereAreUpdatedAndQuotedFieldsKeepTheirCommas)
{
    // Puts 0101 in place first, so the file below updates one row and adds another, 0601.
    loadMasterData(conn, exampleFiles());
    // A byte order mark and CRLF line ends, as spreadsheet programs write them.
    const QString goods = write("goods.csv", "\xEF\xBB\xBF" + QByteArray(kGoodsHeader).replace("\n", "\r\n")
                                                 + "0101,\"青岛啤酒, 大瓶\",箱,瓶,12,180.5,QDPJ,,,01,0101,0\r\n"
                                                   "0601,\"玉米\"\"片\"\"\",袋,包,10,35,YMP,,,,,0\r\n");
    // Updated and new rows both count: 0101 and 0601 make 2.
    EXPECT_EQ(loadMasterData(conn, {goods}), 2);
    // 0101 sorts first. Its price 180.5 is stored as 1805000, and the empty ZiDingMa field becomes
    // NULL, which COALESCE makes visible as text.
    EXPECT_EQ(rows("SELECT ShangPinMC, BaoZhuang, LingShouDJ, COALESCE(ZiDingMa, 'NULL') FROM SR_Sys_Article ORDER BY ShangPinBM"
                   " LIMIT 1"),
              (QList<QVariantList>{{"青岛啤酒, 大瓶", 120000, 1805000, "NULL"}}));
    // Within a quoted field a doubled quote stands for one, so the name is stored with a single
    // pair of quotes around 片.
    EXPECT_EQ(rows("SELECT ShangPinMC, DanWei, XiaoDanWei FROM SR_Sys_Article WHERE ShangPinBM = '0601'"),
              (QList<QVariantList>{{"玉米\"片\"", "袋", "包"}}));
    // Eight goods from the example and the new 0601; had the update of 0101 inserted a second row,
    // there would be ten.
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_Sys_Article").toInt(), 9);
    const QByteArray listed = masterDataCsv(conn, "goods.csv");
    // The listing quotes the name again because of its comma, writes 1805000 back as 180.5 and
    // NULL as an empty field, and ends the line with a plain line feed although the input had
    // CRLF.
    EXPECT_TRUE(listed.contains("0101,\"青岛啤酒, 大瓶\",箱,瓶,12,180.5,QDPJ,,,01,0101,0\n")) << listed.toStdString();
}

TEST_F(MasterData, BadFilesAreRefusedByLineAndColumnAndNothingIsStored)
{
    // A valid file that is loaded along with each bad goods file. Supplier 009 must not be stored
    // either when the goods are refused.
    const QByteArray suppliers = "GongYingSBM,GongYingSMC,ZhuXiaoBZ\n009,新供应商,0\n";
    const QByteArray good = "0601,玉米片,箱,包,10,35,YMP,,,,,0\n";
    const struct {
        const char *name;
        QByteArray goods;
        const char *error;
    } cases[] = {
        {"missing column", QByteArray(kGoodsHeader).replace(",DanWei", "") + "0601,玉米片,包,10,35,YMP,,,,,0\n",
         "goods.csv, line 1, column DanWei: the column is missing from the header"},
        {"wrong encoding", kGoodsHeader + good + QByteArray("0602,\xCA\xED\xC6\xAC,箱,包,10,35,SP,,,,,0\n"),
         "goods.csv, line 3, column ShangPinMC: not UTF-8 text (save the file as UTF-8)"},
        {"duplicate code", kGoodsHeader + good + "0602,薯片,箱,包,10,35,SP,,,,,0\n0601,玉米片,箱,包,10,35,YMP,,,,,0\n",
         "goods.csv, line 4, column ShangPinBM: the code 0601 is on line 2 already"},
        {"duplicate code in other case", kGoodsHeader + "ab01,玉米片,箱,包,10,35,YMP,,,,,0\nAB01,薯片,箱,包,10,35,,,,,,0\n",
         "goods.csv, line 3, column ShangPinBM: the code AB01 is on line 2 already"},
        {"unit blank", kGoodsHeader + good + "0602,薯片, ,包,10,35,SP,,,,,0\n",
         "goods.csv, line 3, column DanWei: a value is required"},
        {"package size 0", kGoodsHeader + good + "0602,薯片,箱,包,0,35,SP,,,,,0\n",
         "goods.csv, line 3, column BaoZhuang: the package size \"0\" is not a whole number above 0"},
        {"package size with a fraction", kGoodsHeader + "0602,薯片,箱,包,2.5,35,SP,,,,,0\n",
         "goods.csv, line 2, column BaoZhuang: the package size \"2.5\" is not a whole number above 0"},
        {"price with letters", kGoodsHeader + good + "0602,薯片,箱,包,10,35元,SP,,,,,0\n",
         "goods.csv, line 3, column LingShouDJ: \"35元\" is not a number (write it as in 12.5)"},
        {"code too long", kGoodsHeader + "06020000001,薯片,箱,包,10,35,SP,,,,,0\n",
         "goods.csv, line 2, column ShangPinBM: \"06020000001\" is longer than 10 characters"},
        {"unknown category", kGoodsHeader + good + "0602,薯片,箱,包,10,35,SP,,,99,,0\n",
         "goods.csv, line 3, column LeiBieBM: SR_Sys_CheckItem has no row with the code 99"},
        {"field missing", kGoodsHeader + "0602,薯片,箱,包,10,35,SP,,,,0\n", "goods.csv, line 2: has 11 fields, the header 12"},
        {"quote left open", kGoodsHeader + "0602,\"薯片,箱,包,10,35,SP,,,,,0\n", "goods.csv, line 2: a quoted field is not closed"},
        {"unknown column", QByteArray(kGoodsHeader).replace("WuBiMa", "WuBi") + good,
         "goods.csv, line 1, column WuBi: no such column in SR_Sys_Article"},
        {"flag other than 0 or 1", kGoodsHeader + "0602,薯片,箱,包,10,35,SP,,,,,2\n",
         "goods.csv, line 2, column ZhuXiaoBZ: \"2\" is not a whole number from 0 to 1"},
        {"empty file", "", "goods.csv: has no header row"},
    };
    // With the example stored first, the snapshot has real rows in it, so a refused load that
    // deleted or changed existing data would show as well.
    loadMasterData(conn, exampleFiles());
    const QByteArray before = everything();
    // Only the path of goods.csv is formed here; each case writes its own contents to it before
    // loading.
    const QStringList files = {write("suppliers.csv", suppliers), dir.filePath("goods.csv")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write("goods.csv", c.goods);
        try {
            loadMasterData(conn, files);
            // Reached only if the load did not throw, which is itself a failure. Another kind of
            // exception is not caught below and fails the test.
            ADD_FAILURE() << "loaded";
        } catch (const MasterDataError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.error));
        }
        EXPECT_EQ(everything(), before);
    }
    // The same files with the goods mended load whole.
    write("goods.csv", kGoodsHeader + good);
    // Supplier 009 and goods 0601. Their loading now shows that the refusals came from the goods
    // rows and left nothing that blocks a later load.
    EXPECT_EQ(loadMasterData(conn, files), 2);
    EXPECT_EQ(conn.scalar("SELECT GongYingSMC FROM SR_Sys_Supplier WHERE GongYingSBM = '009'").toString(), "新供应商");
}

TEST_F(MasterData, ReferencesMayNameRowsOfTheSameFilesInAnyOrder)
{
    // Category 0301 names 03 as its parent, which stands one line further down, so a reference can
    // also point forward within a file.
    const QString categories = write("categories.csv", "LeiBieBM,LeiBieMC,ShangJiBM,HeSuanJB\n"
                                                       "0301,小吃,03,2\n03,食品,,1\n");
    const QString goods = write("goods.csv", kGoodsHeader + "0601,玉米片,箱,包,10,35,YMP,,,03,0301,0\n");
    const QString users = write("users.csv", "YongHuBM,YongHuXM,ZhuXiaoBZ\n7,孙强,0\n");
    const QString warehouses =
        write("warehouses.csv", "KuFangBM,KuFangMC,KuFangZG,KuFangLB,ChuKuFS,JiJiaFS,QiYongBZ,ZhuXiaoBZ\n"
                                "00003,后厨仓库,7,0,,,,\n");
    // The files are given with references ahead of their targets: goods name categories 03 and
    // 0301, and the warehouse names user 7, all from later files. The example is not loaded here,
    // so these can only be found in the files themselves. The count is 1 + 1 + 2 + 1.
    EXPECT_EQ(loadMasterData(conn, {goods, warehouses, categories, users}), 5);
    // The warehouse row left its last four fields empty, and they are stored as defaults instead
    // of NULL: 0 for three of them, but 1 for QiYongBZ.
    EXPECT_EQ(rows("SELECT KuFangZG, ChuKuFS, JiJiaFS, QiYongBZ, ZhuXiaoBZ FROM SR_Sys_StoreRoom WHERE KuFangBM = '00003'"),
              (QList<QVariantList>{{"7", 0, 0, 1, 0}}));
}
