#pragma once
#include "BillWindowFixture.h"
#include "stock/tallybook/FormBillTallybook.h"
#include "stock/tallybook/TallybookLoader.h"
#include "patronvault/StockBillApproval.h"
#include <QToolButton>

namespace stock::tallybook::testing {

// The stock-take window on the bill window fixture (warehouse 00002, a main
// warehouse with one cost per goods; goods 0101 青岛啤酒, 0102 喜力啤酒, 0201
// 中华香烟), opened through the program's loader. The test's own connection
// (engine) is another workstation; movements() makes stock move as the other
// stock programs do, with the account-book row of each movement.
class TallybookWindowTest : public stock::testing::BillWindowFixture {
protected:
    void TearDown() override
    {
        delete tally.data();
        BillWindowFixture::TearDown();
    }

    TfrmBillBase *billWindow() const override { return tally.data(); }

    TfrmBillTallybook *openTallybook(int billType)
    {
        tally = OpenWindow(billType, 0, false);
        return tally;
    }

    // A stock movement of another program: SR_Store and the account books.
    void move(const QString &code, qint64 quantity, bool receipt, int billKind, const QString &billNo)
    {
        if (engine.execute("UPDATE SR_Store SET KuCunShu = KuCunShu + ? WHERE KuFangBM = '00002' AND ShangPinBM = ?",
                           {receipt ? quantity : -quantity, code})
            == 0)
            engine.execute("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) "
                           "SELECT '00002', ShangPinBM, ?, 30000, LingShouDJ FROM SR_Sys_Article WHERE ShangPinBM = ?",
                           {receipt ? quantity : -quantity, code});
        patronvault::recordStockMovement(engine, {"00002", receipt, billKind, 0, billNo, 1, code, "", "", QVariant(),
                                                  quantity, 30000, 0, "2024-05-01 09:00:00"});
    }

    struct Batch {
        QString number;
        QString expiry;
        qint64 cost;
        qint64 stock;
    };
    // Makes warehouse 00002 batch-managed with costs per batch, 0101 held in these batches (in receipt order).
    void batchesOf0101(const QList<Batch> &batches)
    {
        engine.execute("UPDATE SR_Sys_StoreRoom SET ChuKuFS = 1, JiJiaFS = 2 WHERE KuFangBM = '00002'");
        StoreRoom.ChuKuFS = 1;
        StoreRoom.JiJiaFS = 2;
        qint64 total = 0;
        for (const Batch &b : batches)
            total += b.stock;
        engine.execute("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) "
                       "VALUES ('00002', '0101', ?, 0, 1200000)",
                       {total});
        int sequence = 0;
        for (const Batch &b : batches) {
            ++sequence;
            engine.execute("INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, XiaoQi, ChengBenDJ, KuCunShu, "
                           "RuKuRQ, RuKuXL) VALUES ('00002', '0101', ?, ?, ?, ?, ?, ?)",
                           {b.number, b.expiry, b.cost, b.stock, QString("2024-04-%1").arg(sequence, 2, 10, QChar('0')),
                            sequence});
        }
    }

    qint64 stockOf(const QString &code)
    {
        return scalarInt("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00002' AND ShangPinBM = ?", {code});
    }

    // Receipts less issues of the current period in the account books.
    qint64 booksOf(const QString &code)
    {
        return scalarInt("SELECT COALESCE(SUM(CASE FangXiang WHEN 1 THEN ShuLiang ELSE -ShuLiang END), 0) "
                         "FROM SR_AccountSum WHERE KuFangBM = '00002' AND QiJianBM = ' ' AND ShangPinBM = ?",
                         {code});
    }

    // Approves the bill on show, answering the boxes in order.
    void approveShown(const QList<ui::Answer> &answers)
    {
        for (ui::Answer a : answers)
            boxes.answerNext(a);
        tally->btnCheck->click();
    }

    // Calls the approval as another workstation does; gives @ErrCode and @ErrStr.
    std::pair<int, QString> approveElsewhere(const QString &number)
    {
        db::StoredProc approve(&engine, "sp_SR_TallybookCheck");
        approve.setParam("@DanJuHM", number);
        approve.setParam("@ShenHeRBM", "2");
        approve.setParam("@ErrCode", -1);
        approve.setParam("@ErrStr", QVariant());
        approve.execProc();
        return {approve.param("@ErrCode").toInt(), approve.param("@ErrStr").toString()};
    }

    QPointer<TfrmBillTallybook> tally;
};

} // namespace stock::tallybook::testing
