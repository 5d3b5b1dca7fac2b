/*
 * Checks how numbered schema files build a new database or upgrade an older one, and when that is
 * refused. Most tests run prepareDatabase or migrate on the fixture's conn and read the result
 * back through table lists, column names and plain queries. Others hand applySchemaFiles a list
 * written in the test, so that failures, gaps and engine-specific SQL can be tried without the
 * real files. The rows of schema_version tie the tests together: a full run leaves as many rows as
 * the latest version number. The fixture starts without a schema, so each test decides how far to
 * build it.
 */
#include "TempDatabase.h"
#include "patronvault/Database.h"
#include "patronvault/Operators.h"
#include "patronvault/Procedures.h"
#include "patronvault/Schema.h"
#include "db/DbError.h"
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>

using namespace patronvault;

namespace {

QStringList columns(db::Connection &conn, const QString &object)
{
    return conn.columnNames(object);
}

// Names are looked up without regard to case, because an engine such as PostgreSQL folds the Latin
// letters of unquoted names to lower case. The lists are a required minimum: a further table or
// view in the database does not fail a test.
const QStringList kTables = {
    "T_经营参数", "T_收银员", "T_菜类统计分类", "T_菜类库", "T_菜品库", "T_帐单库", "T_历史帐单库",
    "T_消费明细库", "T_历史消费明细库", "T_帐单付款方式明细", "T_历史帐单付款方式明细",
    "T_历史日营业汇总统计表", "T_会员卡信息", "T_会员卡分类", "T_会员档案", "T_服务计次充值库",
    "T_会员卡充值记录明细", "SR_Store", "operator_log", "sms_queue", "business_day", "schema_version",
};

const QStringList kViews = {
    "V_消费明细统计", "V_历史消费明细统计", "V_会员卡综合信息", "V_当日会员卡消费记录",
    "V_历史会员卡消费记录", "V_当日会员卡充值消费报表", "V_历史会员卡充值消费报表",
};

} // namespace

using Schema = PatronvaultDatabaseTest;

// A file's version is its position plus one, which lets the number of files serve as the latest
// version. Versions 1, 2, 4 would fail at index 2, where 3 is expected.
TEST_F(Schema, FilesAreNumberedWithoutGaps)
{
    const QList<SchemaFile> files = schemaFiles();
    ASSERT_GE(files.size(), 2);
    for (qsizetype i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files.at(i).version, i + 1);
        // The common SQL may be blank when the file carries engine SQL; only a file with neither
        // is an error.
        EXPECT_FALSE(files.at(i).sql.trimmed().isEmpty() && files.at(i).engineSql.isEmpty())
            << files.at(i).name.toStdString();
    }
    EXPECT_EQ(latestSchemaVersion(), files.size());
}

TEST_F(Schema, FreshDatabaseGetsEveryTableAndViewAtTheLatestVersion)
{
    // Version 0 means that no schema file has been applied yet.
    EXPECT_EQ(schemaVersion(conn), 0);
    prepareDatabase(conn);
    EXPECT_EQ(schemaVersion(conn), latestSchemaVersion());
    const QStringList tables = conn.database().tables(QSql::Tables);
    for (const QString &t : kTables)
        EXPECT_TRUE(tables.contains(t, Qt::CaseInsensitive)) << t.toStdString();
    const QStringList views = conn.database().tables(QSql::Views);
    for (const QString &v : kViews)
        EXPECT_TRUE(views.contains(v, Qt::CaseInsensitive)) << v.toStdString();
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM schema_version").toInt(), latestSchemaVersion());
    // Preparing also gives the connection its procedures. The addresses are compared, so it has to
    // be the program's shared table and not an equal copy.
    EXPECT_EQ(conn.procedures(), &procedures());
}

// Comparing string lists checks the order as well as the names, so a column inserted in the middle
// of one of these tables fails here even though every name is still present.
TEST_F(Schema, ColumnsKeepTheOrderThatPositionalStatementsRelyOn)
{
    prepareDatabase(conn);
    EXPECT_EQ(columns(conn, "T_历史日营业汇总统计表"),
              QStringList({"查询日期", "名称", "开台次数", "消费人数", "赠送合计", "折扣合计", "菜类消费金额",
                           "房台费合计", "小时费合计", "节目费合计", "服务费合计", "现金合计", "信用卡合计",
                           "会员卡", "签单合计", "记帐合计", "公司数合计", "跑单合计", "应收合计", "实收合计"}));
    // Only the first 24 columns are pinned; a column appended after them does not fail the check.
    EXPECT_EQ(columns(conn, "T_会员卡信息").mid(0, 24),
              QStringList({"会员卡编号", "类别代码", "类别名称", "密码", "面值金额", "实收金额", "发卡日期",
                           "截止日期", "累计消费金额", "余额", "核对人姓名", "核对日期", "启用免房台费",
                           "启用免节目费", "启用免服务费", "启用免最低消费", "启用允许打折", "最大透支金额",
                           "折扣率", "状态代码", "状态描述", "制卡次数", "积分", "当日消费限制"}));
    EXPECT_EQ(columns(conn, "T_会员档案").mid(0, 17),
              QStringList({"会员卡编号", "姓名", "性别", "称谓", "出生日期", "证件号码", "城市", "手机",
                           "家庭电话", "家庭传真", "家庭地址", "工作单位", "职务", "单位地址", "单位电话",
                           "单位传真", "备注"}));
    // From index 5 to the end the table must hold exactly the rights columns, in the order
    // operatorRightsColumns() gives. Here even an appended column fails unless that list names it
    // too.
    EXPECT_EQ(columns(conn, "T_收银员").mid(5), operatorRightsColumns());
    // The bill history has the same columns as the live table, while the three comparisons below
    // expect the query date as one extra column at the end. A column added to a live table
    // therefore has to go into its history twin as well, before that date.
    EXPECT_EQ(columns(conn, "T_历史帐单库"), columns(conn, "T_帐单库"));
    EXPECT_EQ(columns(conn, "T_历史消费明细库"), columns(conn, "T_消费明细库") << "查询日期");
    EXPECT_EQ(columns(conn, "T_历史帐单付款方式明细"), columns(conn, "T_帐单付款方式明细") << "查询日期");
    EXPECT_EQ(columns(conn, "V_历史会员卡充值消费报表"), columns(conn, "V_当日会员卡充值消费报表") << "查询日期");
}

TEST_F(Schema, StatisticClassesAreSeeded)
{
    prepareDatabase(conn);
    EXPECT_EQ(rows("SELECT 统计代码, 统计名称 FROM T_菜类统计分类 ORDER BY 统计代码"),
              (QList<QVariantList>{{"00", "所有菜类"}, {"01", "服务类"}, {"02", "商品类"}}));
}

TEST_F(Schema, OlderDatabaseIsUpgradedAndKeepsItsRows)
{
    const int latest = latestSchemaVersion();
    // Stopping at 3 leaves a database as an older program would have it. The test relies on later
    // files adding tables, otherwise the size comparison further down fails.
    migrate(conn, 3); // before the stock tables
    EXPECT_EQ(schemaVersion(conn), 3);
    const QStringList before = conn.database().tables(QSql::AllTables);
    conn.execute("INSERT INTO T_收银员 (员工代码, 员工姓名, 密码) VALUES ('000007', '老员工', '7777')");
    conn.close();

    // Opening it again, as a program does, upgrades it.
    open(conn);
    prepareDatabase(conn);
    EXPECT_EQ(schemaVersion(conn), latest);
    EXPECT_GT(conn.database().tables(QSql::AllTables).size(), before.size());
    EXPECT_EQ(conn.scalar("SELECT 员工姓名 FROM T_收银员 WHERE 员工代码 = '000007'").toString(), "老员工");
    for (const QString &t : kTables)
        EXPECT_TRUE(conn.database().tables().contains(t, Qt::CaseInsensitive)) << t.toStdString();
}

TEST_F(Schema, PreparingTwiceChangesNothing)
{
    prepareDatabase(conn);
    const QString workDay = conn.scalar("SELECT work_date FROM business_day").toString();
    prepareDatabase(conn);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM schema_version").toInt(), latestSchemaVersion());
    // Running the seed statements a second time must not add to the three classes, so the count is
    // checked apart from the version rows.
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM T_菜类统计分类").toInt(), 3);
    EXPECT_EQ(conn.scalar("SELECT work_date FROM business_day").toString(), workDay);
}

TEST_F(Schema, NewerDatabaseIsRefused)
{
    prepareDatabase(conn);
    const int newer = latestSchemaVersion() + 1;
    // One version row above the latest is enough to make the database count as newer; no newer
    // table has to exist.
    conn.execute("INSERT INTO schema_version (version, applied_at) VALUES (?, '2030-01-01 00:00:00')", {newer});
    conn.execute("INSERT INTO T_收银员 (员工代码, 员工姓名, 密码) VALUES ('000007', '老员工', '7777')");

    // A workstation of the older build opens it.
    db::Connection older;
    open(older);
    try {
        prepareDatabase(older);
        // FAIL leaves the test at once, so the checks after the catch block run only when a
        // DbError was thrown.
        FAIL() << "a newer database was accepted";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), QString("The database has schema version %1, newer than this program knows (%2). "
                                       "Use a newer program.")
                                   .arg(newer)
                                   .arg(newer - 1));
    }
    // It wrote nothing and has no procedures to write with.
    EXPECT_EQ(older.procedures(), nullptr);
    EXPECT_EQ(conn.scalar("SELECT 密码 FROM T_收银员 WHERE 员工代码 = '000007'").toString(), "7777");
    EXPECT_EQ(conn.scalar("SELECT MAX(version) FROM schema_version").toInt(), newer);
}

TEST_F(Schema, FailingFileLeavesTheVersionBeforeIt)
{
    // The second file breaks at its second statement, when its first has already created second_t.
    const QList<SchemaFile> files = {
        {1, "0001_first.sql", "CREATE TABLE first_t (x INTEGER);", {}},
        {2, "0002_broken.sql", "CREATE TABLE second_t (y INTEGER); INSERT INTO missing_t VALUES (1);", {}},
    };
    try {
        applySchemaFiles(conn, files, 2);
        FAIL() << "the broken file was applied";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains("0002_broken.sql")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("missing_t")) << e.message().toStdString();
    }
    // Each file stands or falls as a whole: file 1 keeps its table and version, while the table
    // that file 2 had created is rolled back. No transaction may stay open, or later work on the
    // connection would run inside it.
    EXPECT_EQ(schemaVersion(conn), 1);
    EXPECT_TRUE(conn.database().tables().contains("first_t"));
    EXPECT_FALSE(conn.database().tables().contains("second_t"));
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(Schema, FilesOutOfSequenceAreRefused)
{
    const QList<SchemaFile> files = {
        {1, "0001_a.sql", "CREATE TABLE a (x INTEGER);", {}},
        {3, "0003_c.sql", "CREATE TABLE c (x INTEGER);", {}},
    };
    EXPECT_THROW(applySchemaFiles(conn, files, 2), db::DbError);
    // Nothing is applied, not even file 1, which would have been valid on its own.
    EXPECT_EQ(schemaVersion(conn), 0);
}

TEST_F(Schema, SecondProgramFindsTheSchemaInPlace)
{
    db::Connection other;
    // This connection is opened while the database is still empty. When it prepares second, it
    // must notice the schema made through conn and add no second set of version rows.
    open(other);
    prepareDatabase(conn);
    prepareDatabase(other);
    EXPECT_EQ(schemaVersion(other), latestSchemaVersion());
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM schema_version").toInt(), latestSchemaVersion());
}

TEST_F(Schema, EngineFilesApplyOnTheirEngineOnlyAfterTheCommonOnes)
{
    // File 1 has nothing to run on SQLite, where NOCASE is built in, yet it still counts as a
    // version, so the numbering is the same on both engines. File 2 needs its common part first,
    // because the engine's INSERT fills the table created there.
    const QList<SchemaFile> files = {
        {1, "0001_engine.sql", "",
         {{"postgres", "CREATE COLLATION nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);"}}},
        {2, "0002_common.sql",
         "CREATE TABLE item (id INTEGER PRIMARY KEY AUTOINCREMENT, code VARCHAR(10) COLLATE NOCASE, name TEXT);",
         {{"sqlite", "INSERT INTO item (code, name) VALUES ('ab', 'sqlite');"},
          {"postgres", "INSERT INTO item (code, name) VALUES ('ab', 'postgres');"}}},
        {3, "0003_engine_only.sql", "",
         {{"sqlite", "CREATE VIEW item_now AS SELECT code, datetime('now') AS at FROM item;"},
          {"postgres", "CREATE VIEW item_now AS SELECT code, now() AS at FROM item;"}}},
    };
    applySchemaFiles(conn, files, 3);
    EXPECT_EQ(schemaVersion(conn), 3);
    // A single row bearing the engine's own name shows that just one of the two INSERT statements
    // ran.
    EXPECT_EQ(rows("SELECT id, name FROM item"), (QList<QVariantList>{{1, conn.dialect().name()}}));
    conn.execute("INSERT INTO item (code, name) VALUES ('CD', 'next')");
    EXPECT_EQ(conn.scalar("SELECT id FROM item WHERE name = 'next'").toInt(), 2);
    // Codes compare and sort without regard to case on both engines.
    EXPECT_EQ(conn.scalar("SELECT name FROM item WHERE code = 'cd'").toString(), "next");
    conn.execute("INSERT INTO item (code, name) VALUES ('Bc', 'middle')");
    // A bytewise sort would give Bc, CD, ab, since capital letters come before small ones.
    EXPECT_EQ(rows("SELECT code FROM item ORDER BY code"), (QList<QVariantList>{{"ab"}, {"Bc"}, {"CD"}}));
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM item_now WHERE at IS NOT NULL").toInt(), 3);
}

TEST_F(Schema, VersionRecordTakesTheDatabaseClock)
{
    migrate(conn, 1);
    const QString applied = conn.scalar("SELECT applied_at FROM schema_version WHERE version = 1").toString();
    const QDateTime at = QDateTime::fromString(applied, "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(at.isValid()) << applied.toStdString();
    // Five minutes allow for a database server whose clock differs from this machine's, yet a time
    // stored in another zone, hours away, would still fail.
    EXPECT_LE(qAbs(at.secsTo(QDateTime::currentDateTime())), 300);
}
