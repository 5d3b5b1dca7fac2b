#include "BillWindowFixture.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include "db/testing/OtherWorkstation.h"
#include <QToolButton>

namespace stock {
namespace {

using testing::BillWindowFixture;

// A new stock-take bill saved through the window while the engine undoes its
// transaction for conflicts with other workstations: the save runs again by
// the transaction rule and the bill is written once, with one number.
class BillSaveConflict : public BillWindowFixture {
protected:
    // A new bill with one line of 青岛啤酒 counted as 2, ready to save.
    void newBill()
    {
        openWindow();
        window->btnAppend->click();
        window->mnuAddDetail->trigger();
        chooseGoods(0, 'q');
        typeIntoCell(0, "ShiJiShu", "2");
    }

    // Whether the session of conn holds the lock that keeps every other
    // transaction out (the embedded engine lets one writer in at a time anyway).
    bool runsAlone(db::Connection &conn)
    {
        return database->onServer()
            && conn.scalar("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND mode = 'ExclusiveLock' "
                           "AND granted AND pid = pg_backend_pid()")
                       .toInt()
                   > 0;
    }

    // The saved bill is there once, with its one line, under number.
    void expectSavedOnce(const QString &number)
    {
        EXPECT_EQ(boxes.last().text, "单据【" + number + "】保存成功！");
        EXPECT_EQ(window->EditMode, 5);
        EXPECT_EQ(rows("SELECT PanDianDH FROM SR_Tallybook"), QList<QVariantList>({{number}}));
        EXPECT_EQ(rows("SELECT PanDianDH, MingXiXL, ShangPinBM, ShiJiShu FROM SR_TallybookDetail"),
                  QList<QVariantList>({{number, 1, "0101", 20000}}));
    }
};

// Undone after the number, the header and the lines were written, five times
// over: each attempt leaves nothing, the sixth saves (the fifth and sixth alone).
TEST_F(BillSaveConflict, SaveUndoneAfterItsWritesRunsAgainAndSavesTheBillOnce)
{
    newBill();
    int attempts = 0;
    QList<bool> alone;
    window->ownWrites = [&](db::Connection &conn) {
        ++attempts;
        alone << runsAlone(conn);
        EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_TallybookDetail").toInt(), 1); // this attempt's line only
        if (attempts <= 5)
            throw db::DbError("could not serialize access due to concurrent update", db::DbError::Kind::Retryable);
    };
    window->btnSave->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(attempts, 6);
    const bool server = database->onServer();
    EXPECT_EQ(alone, QList<bool>({false, false, false, false, server, server}));
    expectSavedOnce(todaysNumber(1));
    EXPECT_EQ(scalarInt("SELECT LiuShuiXL FROM SR_Sys_SerialNo WHERE QianZhui = 'PD'"), 1);
}

// Another workstation takes a stock-take number between the start of each
// attempt and the save's own take, so that the server undoes the save; from
// the fifth attempt the save runs alone: the other workstation waits until
// it has committed, and neither loses a number.
TEST_F(BillSaveConflict, SaveThatAnotherWorkstationKeepsUndoingGoesThroughAloneFromTheFifthAttempt)
{
    if (!database->onServer())
        GTEST_SKIP() << "The embedded engine lets one writer in at a time: nothing undoes a save there.";

    // The other workstation: one number of the series each turn.
    QStringList taken; // by the other workstation, in order
    db::testing::OtherWorkstation other(
        *database, [&](db::Connection &own) { own.setProcedures(&procedureTable); },
        [&](db::Connection &own) {
            db::StoredProc take(&own, "sp_SR_GetSerialNo");
            take.setParam("@LeiBieBM", 8);
            take.setParam("@QuZhiLB", 1);
            take.execProc();
            taken << take.param("@LiuShuiHM").toString();
        });
    // Its first number makes the series' row, which every later take updates.
    ASSERT_FALSE(other.turn());

    newBill();
    // At the start of each attempt of the save (its snapshot taken) the other
    // workstation commits its take, or waits until it is held back.
    QList<bool> heldBack; // per attempt
    SysData->Connection->setTransactionCheck([&](db::Connection &) { heldBack << other.turn(); });
    window->btnSave->click();
    SysData->Connection->setTransactionCheck({});
    other.waitForHeldBackTurn();

    ASSERT_EQ(boxes.count(), 1) << boxes.last().text.toStdString();
    EXPECT_EQ(heldBack, QList<bool>({false, false, false, false, true}));
    // The other workstation took 1-5 and, after the save's 6, 7.
    EXPECT_EQ(taken, QStringList({todaysNumber(1), todaysNumber(2), todaysNumber(3), todaysNumber(4),
                                  todaysNumber(5), todaysNumber(7)}));
    expectSavedOnce(todaysNumber(6));
    EXPECT_EQ(scalarInt("SELECT LiuShuiXL FROM SR_Sys_SerialNo WHERE QianZhui = 'PD'"), 7);
}

} // namespace
} // namespace stock
