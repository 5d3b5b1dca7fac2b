#pragma once
#include "TestBillWindow.h"
#include "EngineStockFixture.h"
#include "DataLinkFile.h"
#include "stock/testing/BillGridDriver.h"
#include "stock/testing/StockFixture.h"
#include "db/StoredProc.h"
#include "db/testing/TestDatabase.h"
#include "patronvault/Database.h"
#include "patronvault/Procedures.h"
#include "patronvault/StockBillApproval.h"
#include <QDir>
#include <QPointer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include "stock/FormCodeSelect.h"
#include "ui/testing/ModalDriver.h"

namespace stock::testing {

// The tests' approval procedure over the stock-take tables, on the shared
// frame: each line's ShiJiShu is received into the bill's warehouse and
// recorded in the account books; a line above 1000 is refused after the
// lines before it were received, so that a refusal has something to undo.
inline db::ProcedureDef testBillCheck()
{
    const patronvault::StockBillTables tables{"SR_Tallybook", "PanDianDH", "PanDianLB", "SR_TallybookDetail"};
    return patronvault::stockBillApproval(tables, [](db::Connection &conn, const patronvault::StockBillToApprove &bill)
                                                      -> std::optional<patronvault::ApprovalRefusal> {
        QSqlQuery lines = conn.query("SELECT MingXiXL, ShangPinBM, ShangPinMC, DanWei, ShiJiShu, LingShouDJ "
                                     "FROM SR_TallybookDetail WHERE PanDianDH = ? ORDER BY MingXiXL",
                                     {bill.number});
        // Read whole before writing: a server connection runs one statement at a time.
        QList<QVariantList> read;
        while (lines.next())
            read.append({lines.value(0), lines.value(1), lines.value(2), lines.value(3), lines.value(4), lines.value(5)});
        for (const QVariantList &line : read) {
            const qint64 quantity = line.at(4).toLongLong();
            if (quantity > 1000 * 10000)
                return patronvault::ApprovalRefusal{10, QString("商品【%1】数量超出盘点范围！").arg(line.at(2).toString())};
            if (conn.execute("UPDATE SR_Store SET KuCunShu = KuCunShu + ? WHERE KuFangBM = ? AND ShangPinBM = ?",
                             {quantity, bill.warehouse, line.at(1)}) == 0)
                conn.execute("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu) VALUES (?, ?, ?)",
                             {bill.warehouse, line.at(1), quantity});
            patronvault::recordStockMovement(conn, {bill.warehouse, true, 3, bill.type, bill.number,
                                                    line.at(0).toInt(), line.at(1).toString(),
                                                    line.at(2).toString(), line.at(3).toString(), QVariant(),
                                                    quantity, 0, line.at(5).toLongLong(), bill.at});
        }
        return std::nullopt;
    });
}

// A stock program on the selected engine (DataLink.udl names the test
// database), working for warehouse 00002 and user 1, with goods in the
// catalogue, the tests' approval procedure installed and the boxes recorded.
class BillWindowFixture : public EngineStockFixture {
protected:
    void SetUp() override
    {
        EngineStockFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        procedureTable = patronvault::procedures();
        procedureTable.insert("sp_SR_TestBillCheck", testBillCheck());
        engine.setProcedures(&procedureTable);
        engine.execute("INSERT INTO SR_Sys_User (YongHuBM, YongHuXM) VALUES ('2', '赵敏')");
        engine.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangZG, KuFangLB, ChuKuFS, JiJiaFS) "
                       "VALUES ('00002', '总仓库', '2', 0, 0, 1)");
        engine.execute("INSERT INTO SR_Sys_Article (ShangPinBM, ShangPinMC, DanWei, XiaoDanWei, BaoZhuang, LingShouDJ, "
                       "PinYinMa, LeiBieBM) VALUES "
                       "('0101', '青岛啤酒', '箱', '瓶', 240000, 1200000, 'QDPJ', '01'), "
                       "('0102', '喜力啤酒', '箱', '瓶', 240000, 1500000, 'XLPJ', '01'), "
                       "('0201', '中华香烟', '条', '包', 100000, 450000, 'ZHXY', '02')");
        writeDataLinkFile(dataLinkPath(), dataLink());
        createSysData();
        SysData->Connection->setProcedures(&procedureTable);
        StoreRoom = TStoreRoom{"00002", "总仓库", "2", "赵敏", 0, 0, 1};
        UserInfo = TUserInfo{"1", "系统管理员"};
        shipTemplate("商品盘点单.fr3");
    }

    void TearDown() override
    {
        delete window.data();
        EngineStockFixture::TearDown();
    }

    QString dataLink() const { return dataLinkText(); }

    // Opens the window as its loader does: browse mode, type, permission mode, InitForm.
    TfrmTestBill *openWindow(int billType = 1, int permissionMode = 0)
    {
        window = new TfrmTestBill;
        window->EditMode = 5;
        window->BillType = billType;
        window->PermissionMode = permissionMode;
        window->InitForm();
        window->show();
        return window;
    }

    // A stored bill of type 1 with lines (code, quantity in units), made today by user 1.
    QString storeBill(const QString &number, const QList<std::pair<QString, qint64>> &lines, int state = 0,
                      const QString &period = " ")
    {
        const QString today = SysData->ServerDateTime().toString("yyyy-MM-dd HH:mm:ss");
        engine.execute("INSERT INTO SR_Tallybook (PanDianDH, KuFangBM, PanDianLB, KuFangZG, PanDianR, PanDianRQ, "
                       "ShuoMing, ZhiDanR, ZhiDanRQ, DanJuZT, QiJianBM) VALUES (?, '00002', 1, '2', '1', ?, '', '1', ?, ?, ?)",
                       {number, today, today, state, period});
        int line = 1;
        for (const auto &[code, units] : lines) {
            engine.execute("INSERT INTO SR_TallybookDetail (PanDianDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, "
                           "LingShouDJ, ShiJiShu) SELECT ?, ?, ShangPinBM, ShangPinMC, DanWei, LingShouDJ, ? "
                           "FROM SR_Sys_Article WHERE ShangPinBM = ?",
                           {number, line++, units * 10000, code});
        }
        return number;
    }

    qint64 scalarInt(const QString &sql, const QVariantList &params = {})
    {
        return engine.scalar(sql, params).toLongLong();
    }

    // The number the next stock-take bill of today gets.
    QString todaysNumber(int sequence) const
    {
        return "PD" + SysData->ServerDateTime().toString("yyyyMMdd") + QString("%1").arg(sequence, 3, 10, QChar('0'));
    }

    // Types text into a cell of the detail grid and confirms it with Enter.
    void typeIntoCell(int row, const QString &field, const QString &text)
    {
        stock::testing::typeIntoCell(*billWindow(), row, field, text);
    }

    // Puts text into a cell as the grid does when its editor closes, without Enter.
    void setCell(int row, const QString &field, const QString &text)
    {
        TBillLines &lines = *billWindow()->QryBillDetail;
        lines.setData(lines.index(row, int(lines.visibleColumns().indexOf(lines.columnOf(field)))), text);
    }

    // Types a letter into the goods code column of row and picks the first goods the look-up offers.
    void chooseGoods(int row, char typed, int expectedRows = -1)
    {
        const int shown = stock::testing::chooseGoods(*billWindow(), row, typed);
        if (expectedRows >= 0) {
            EXPECT_EQ(shown, expectedRows);
        }
    }

    // The window the line helpers (typeIntoCell, setCell, chooseGoods) drive:
    // the tests' own, or a program's window in a fixture derived from this one.
    virtual TfrmBillBase *billWindow() const { return window.data(); }

    // engine, the tests' own connection, is another workstation.
    db::ProcedureTable procedureTable;
    QPointer<TfrmTestBill> window;
};

} // namespace stock::testing
