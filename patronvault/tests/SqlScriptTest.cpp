/*
 * Checks splitSqlScript, which cuts a script into statements that can be executed one at a time. A
 * table of scripts fixes which semicolons end a statement and which belong to text, names,
 * comments or bodies. A second test then executes the pieces on a database, so the split is judged
 * by the stored rows as well.
 */
#include "TempDatabase.h"
#include "patronvault/SqlScript.h"
#include <gtest/gtest.h>

using patronvault::splitSqlScript;

TEST(SqlScript, SplitsStatementsOutsideQuotesAndComments)
{
    struct Case {
        const char *name;
        QString script;
        QStringList statements;
    };
    const Case cases[] = {
        {"plain", "CREATE TABLE a (x INTEGER);\nCREATE TABLE b (y TEXT);",
         {"CREATE TABLE a (x INTEGER)", "CREATE TABLE b (y TEXT)"}},
        {"last statement without semicolon", "SELECT 1; SELECT 2", {"SELECT 1", "SELECT 2"}},
        {"semicolon in text", "INSERT INTO t VALUES ('a;b'); SELECT 1;",
         {"INSERT INTO t VALUES ('a;b')", "SELECT 1"}},
        {"doubled quote in text", "INSERT INTO t VALUES ('it''s; ok');", {"INSERT INTO t VALUES ('it''s; ok')"}},
        {"semicolon in quoted name", "CREATE TABLE \"a;b\" (x);", {"CREATE TABLE \"a;b\" (x)"}},
        {"line comments", "-- heading; with semicolon\nSELECT 1; -- trailing;\n-- only a comment\n",
         {"SELECT 1"}},
        {"block comment", "/* a; b */ SELECT /* inner; */ 1;", {"SELECT   1"}},
        {"comment marker inside text", "SELECT '-- not a comment';", {"SELECT '-- not a comment'"}},
        {"empty statements", ";;  ;\n", {}},
        {"chinese names", "CREATE TABLE T_收银员 (员工代码 TEXT);", {"CREATE TABLE T_收银员 (员工代码 TEXT)"}},
        {"trigger body", "CREATE TRIGGER tr AFTER INSERT ON a BEGIN UPDATE b SET n = n + 1; DELETE FROM c; END;\nSELECT 1;",
         {"CREATE TRIGGER tr AFTER INSERT ON a BEGIN UPDATE b SET n = n + 1; DELETE FROM c; END", "SELECT 1"}},
        {"word ending in end is no trigger end",
         "CREATE TEMP TRIGGER t2 AFTER DELETE ON a BEGIN DELETE FROM weekend; END;",
         {"CREATE TEMP TRIGGER t2 AFTER DELETE ON a BEGIN DELETE FROM weekend; END"}},
        {"dollar-quoted body", "CREATE FUNCTION f() RETURNS INT LANGUAGE plpgsql AS $$ BEGIN RETURN 1; END; $$;\nSELECT 1;",
         {"CREATE FUNCTION f() RETURNS INT LANGUAGE plpgsql AS $$ BEGIN RETURN 1; END; $$", "SELECT 1"}},
        {"tagged dollar quote holding $$", "SELECT $body$ a; $$ b; $body$; SELECT 2",
         {"SELECT $body$ a; $$ b; $body$", "SELECT 2"}},
        {"dollar in a name or a parameter is no quote", "SELECT a$b; SELECT $1; SELECT 3",
         {"SELECT a$b", "SELECT $1", "SELECT 3"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitSqlScript(c.script), c.statements) << c.name;
}

// A script split here runs statement by statement on the selected engine.
using SqlScriptOnEngine = PatronvaultDatabaseTest;

TEST_F(SqlScriptOnEngine, StatementsRunAsSplit)
{
    // Each kind of semicolon that must not split appears here; a wrong cut would send the engine a
    // fragment that is not valid SQL.
    const QString script = QStringLiteral(
        "-- codes; with a semicolon in a comment\n"
        "CREATE TABLE note (id INTEGER NOT NULL PRIMARY KEY, text VARCHAR(40));\n"
        "INSERT INTO note VALUES (1, 'a;b'); /* block; comment */\n"
        "INSERT INTO note VALUES (2, 'it''s -- no comment');\n"
        "INSERT INTO note VALUES (3, '收银; 员');");
    for (const QString &statement : splitSqlScript(script))
        conn.execute(statement);
    // Row 2 returns with a single quote mark: the splitter passes the doubled one on unchanged and
    // the engine resolves it.
    EXPECT_EQ(rows("SELECT id, text FROM note ORDER BY id"),
              (QList<QVariantList>{{1, "a;b"}, {2, "it's -- no comment"}, {3, "收银; 员"}}));
}
