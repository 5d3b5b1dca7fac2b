/*
 * Changes schema_version through a second connection while the fixture's conn stays open, and
 * checks that stored procedures on conn stop and later resume. The fixture has already prepared
 * conn with the current schema and demo data, so the version row is the only thing that differs
 * between a call that works and one that is refused. The last test covers a connection opened
 * after the change.
 */
#include "SettlementDatabase.h"
#include "patronvault/Database.h"
#include "patronvault/Schema.h"

// A workstation keeps running while another program upgrades the database:
// from then on it refuses to write, until the database holds its version again.
class SchemaVersionGuard : public SettlementTest {
protected:
    // Another program's connection records a schema version.
    void recordVersionElsewhere(int version)
    {
        // Nothing tells conn about this insert, so its next procedure call has to find the new
        // version in the database itself.
        db::Connection other;
        open(other);
        other.execute("INSERT INTO schema_version (version, applied_at) VALUES (?, '2030-01-01 10:00:00')", {version});
    }

    QString createAccount()
    {
        db::StoredProc proc(&conn, "usp_CreateAccount");
        proc.setParam("@UserName", "王丽");
        proc.setParam("@UserID", "000001");
        proc.execProc();
        return proc.param("@AccountNo").toString();
    }

    int bills() { return value("SELECT COUNT(*) FROM T_帐单库").toInt(); }
};

TEST_F(SchemaVersionGuard, ProceduresRefuseWhileTheDatabaseHoldsAnotherVersion)
{
    // A call succeeds first, so the later refusal cannot come from a wrong setup, and a version
    // check made only before the first call would not be enough.
    ASSERT_EQ(createAccount().size(), 15);
    const int before = bills();
    const int newer = patronvault::latestSchemaVersion() + 1;
    recordVersionElsewhere(newer);

    const QString expected = QString("The database now has schema version %1, but this program works with version "
                                     "%2 (another program has changed the database): nothing was written. Use the "
                                     "program that matches the database on this workstation.")
                                 .arg(newer)
                                 .arg(patronvault::latestSchemaVersion());
    for (const char *name : {"usp_CreateAccount", "usp_SysInitialize", "sp_SR_GetSerialNo"}) {
        SCOPED_TRACE(name);
        db::StoredProc proc(&conn, name);
        if (QString(name) == "sp_SR_GetSerialNo") {
            proc.setParam("@LeiBieBM", 5);
            proc.setParam("@QuZhiLB", 1);
        } else if (QString(name) == "usp_CreateAccount") {
            proc.setParam("@UserName", "王丽");
            proc.setParam("@UserID", "000001");
        }
        try {
            proc.execProc();
            // ADD_FAILURE lets the loop go on to the remaining procedures, where FAIL would end
            // the test.
            ADD_FAILURE() << "the call ran";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.message(), expected);
        }
        EXPECT_FALSE(conn.inTransaction());
    }
    EXPECT_EQ(bills(), before);
    // The bill count would not show a number drawn by sp_SR_GetSerialNo, so its table is checked
    // separately.
    EXPECT_EQ(value("SELECT COUNT(*) FROM SR_Sys_SerialNo WHERE QianZhui = 'CK'").toInt(), 0);

    // The newer version withdrawn (a restored backup): the workstation writes again.
    conn.execute("DELETE FROM schema_version WHERE version = ?", {newer});
    EXPECT_EQ(createAccount().size(), 15);
    // Exactly one more bill: the refused call left none behind, and conn recovers without being
    // reopened.
    EXPECT_EQ(bills(), before + 1);
}

TEST_F(SchemaVersionGuard, ANewerDatabaseIsRefusedAtStartUpAsBefore)
{
    recordVersionElsewhere(patronvault::latestSchemaVersion() + 1);
    db::Connection workstation;
    open(workstation);
    EXPECT_THROW(patronvault::prepareDatabase(workstation), db::DbError);
    // Called on a connection whose preparation has just failed, so this check has to refuse by
    // itself.
    EXPECT_THROW(patronvault::requireProgramSchema(workstation), db::DbError);
}
