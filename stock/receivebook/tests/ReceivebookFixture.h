/*
 * Gives the receivebook tests a database with known rows and drives the real import window the way
 * a user would. SetUp() adds the rows to what the base fixture provides, openWindow() sets the
 * shared StoreRoom and builds the window, and newFromSource() presses New and answers the picker.
 * addStockOut() supplies documents to import, so it has to run before the picker is opened.
 * windowLines() then turns the result into strings that a test can compare.
 */
#pragma once
#include "stock/receivebook/FormBillImport.h"
#include "stock/FormBillSelect.h"
#include "stock/testing/BillGridDriver.h"
#include "stock/testing/StockFixture.h"
#include "db/Dataset.h"
#include "ui/testing/ModalDriver.h"
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace stock::receivebook::testing {

// Receivebook on the selected engine, working as stock user 1 with the
// reference warehouse 00001 (sales, plain, one cost per goods), the main
// warehouse 00002 (batch-managed, costs per batch) holding batch B1 of
// 青岛啤酒, supplier 001 and three goods.
class ReceivebookFixture : public stock::testing::StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // A fatal failure or a skip in the base only ends the base's own SetUp(), so it has to be
        // asked for here. Otherwise the inserts would run without a working database.
        if (HasFatalFailure() || IsSkipped())
            return;
        // User 2 is the keeper of warehouse 00002 and the person on each bill that addStockOut()
        // writes.
        admin.execute("INSERT INTO SR_Sys_User (YongHuBM, YongHuXM) VALUES ('2', '赵敏')");
        // The last three values (0, 1, 2) must agree with mainWarehouse(), since the window is
        // given that struct and not this row.
        admin.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangZG, KuFangLB, ChuKuFS, JiJiaFS) "
                      "VALUES ('00002', '总仓库', '2', 0, 1, 2)");
        admin.execute("INSERT INTO SR_Sys_Supplier (GongYingSBM, GongYingSMC) VALUES ('001', '青岛啤酒厂')");
        // Amounts are stored in ten-thousandths: 1200000 is a price of 120 and 240000 a pack of
        // 24.
        admin.execute("INSERT INTO SR_Sys_Article (ShangPinBM, ShangPinMC, DanWei, XiaoDanWei, BaoZhuang, LingShouDJ, "
                      "PinYinMa, LeiBieBM) VALUES "
                      "('0101', '青岛啤酒', '箱', '瓶', 240000, 1200000, 'QDPJ', '01'), "
                      "('0102', '喜力啤酒', '箱', '瓶', 240000, 1500000, 'XLPJ', '01'), "
                      "('0201', '中华香烟', '条', '包', 100000, 450000, 'ZHXY', '02')");
        // Warehouse 00001 holds the beer at 5 (50000), one twenty-fourth of the 120 in 00002, so
        // the two warehouses work in different units. The 100000 in 00002 is 10 and equals the
        // single batch inserted next; keep the two rows in step.
        admin.execute("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) VALUES "
                      "('00002', '0101', 100000, 800000, 1200000), ('00001', '0101', 480000, 40000, 50000)");
        admin.execute("INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, XiaoQi, ChengBenDJ, KuCunShu, RuKuRQ, "
                      "RuKuXL) VALUES ('00002', '0101', 'B1', '2027-01-01', 800000, 100000, '2026-01-05 09:00:00', 1)");
        createSysData();
        UserInfo = TUserInfo{"1", "系统管理员"};
        shipTemplate("商品入库单.fr3");
    }

    void TearDown() override
    {
        // The window goes before the base takes down what it was built on. If a test has already
        // destroyed it, the QPointer is null and the delete does nothing.
        delete window.data();
        StockFixture::TearDown();
    }

    // The order is code, name, keeper's code, keeper's name, then KuFangLB, ChuKuFS and JiJiaFS,
    // matching the rows in the database.
    static TStoreRoom mainWarehouse() { return {"00002", "总仓库", "2", "赵敏", 0, 1, 2}; }
    static TStoreRoom salesWarehouse() { return {"00001", "吧台", "1", "系统管理员", 1, 0, 1}; }

    // Opens the window as the loader does for the warehouse, type and permission mode.
    TfrmBillImport *openWindow(const TStoreRoom &warehouse, int billType, int permissionMode = 0)
    {
        // StoreRoom is shared state and not a parameter of the window, so it is set before the
        // window is constructed.
        StoreRoom = warehouse;
        window = new TfrmBillImport;
        window->EditMode = 5;
        window->BillType = billType;
        window->PermissionMode = permissionMode;
        // The modes are set before InitForm() runs. The window is then opened with show() and not
        // modally, so that control returns to the test.
        window->InitForm();
        window->show();
        return window;
    }

    // New with the source picker: chooses the document key (empty: leaves the
    // picker); gives the keys the picker offered.
    QStringList newFromSource(const QString &key)
    {
        QStringList offered;
        // The answer must be registered before the click below, because that click does not return
        // while the modal picker is open.
        ui::testing::onNextModal<TfrmBillSelect>([&](TfrmBillSelect *picker) {
            pickerCaption = picker->windowTitle();
            // The purchase picker keys its list by CaiGouDH, the other pickers by ChuKuDH, and the
            // caption tells which one has opened.
            const QString field = pickerCaption.startsWith("采购") ? "CaiGouDH" : "ChuKuDH";
            db::Dataset &list = picker->list();
            for (list.first(); !list.eof(); list.next())
                offered << list.asString(field);
            // The loop above has run to the end of the list, so locate() also puts the cursor on
            // the row that OK will take. A key that isn't offered cancels the picker just as an
            // empty one does, and the returned list shows what was there.
            if (key.isEmpty() || !list.locate(field, key, db::Dataset::CaseInsensitive)) {
                picker->btnCancel->click();
                return;
            }
            picker->btnOk->click();
        });
        window->btnAppend->click();
        return offered;
    }

    // An approved stock-out bill of warehouse `from` to `to` with its issued batch lines.
    struct Issued {
        const char *code;
        const char *name;
        const char *batch;
        qint64 quantity, cost, price; // ten-thousandths, in the issuing warehouse's unit
    };
    // `to` is stored in RuKuDW and `state` in DanJuZT. The person and the dates are the same for
    // each bill.
    void addStockOut(const QString &number, const QString &from, const QString &to, int type, int state,
                     const QList<Issued> &lines)
    {
        admin.execute("INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, RuKuDW, ChuKuR, ChuKuRQ, ZhiDanR, ZhiDanRQ, "
                      "DanJuZT) VALUES (?, ?, ?, ?, '2', '2026-05-01 09:00:00', '2', '2026-05-01 09:00:00', ?)",
                      {number, from, type, to, state});
        int line = 0;
        for (const Issued &l : lines) {
            admin.execute("INSERT INTO SR_ExportDetailBatch (ChuKuDH, MingXiXL, PiCiXL, ShangPinBM, ShangPinMC, DanWei, "
                          "PiHao, XiaoQi, CanKaoCBDJ, ChuKuCBDJ, LingShouDJ, ShuLiang) "
                          "VALUES (?, ?, ?, ?, ?, '箱', ?, '2027-01-01', ?, ?, ?, ?)",
                          {number, 1 + line / 2, 1 + line % 2, l.code, QString::fromUtf8(l.name), l.batch, l.cost,
                           l.cost, l.price, l.quantity});
            ++line;
        }
    }

    // The window's lines, each as "code|name|unit|batch|expiry|reference cost|entry cost|price|quantity".
    QStringList windowLines() const
    {
        QStringList lines;
        const TBillLines &l = *window->QryBillDetail;
        for (int row = 0; row < l.count(); ++row) {
            QStringList fields;
            for (const char *f : {"ShangPinBM", "ShangPinMC", "DanWei", "PiHao", "XiaoQi", "CanKaoCBDJ", "RuKuCBDJ",
                                  "LingShouDJ", "ShuLiang"})
                fields << l.text(row, f);
            lines << fields.join("|");
        }
        return lines;
    }

    // The date comes from the server's clock, and the sequence is padded to three digits: sequence
    // 7 on 5 January 2026 gives "RK20260105007".
    QString todaysNumber(int sequence) const
    {
        return "RK" + SysData->ServerDateTime().toString("yyyyMMdd") + QString("%1").arg(sequence, 3, 10, QChar('0'));
    }

    // Becomes null by itself when the window is destroyed.
    QPointer<TfrmBillImport> window;
    // The caption of the last picker seen by newFromSource(); it keeps its value when a later call
    // opens none.
    QString pickerCaption;
};

} // namespace stock::receivebook::testing
