/*
 * Sets up a warehouse database and drives the real issue window against it, so tests can act as a
 * user and then read the tables back. SetUp fills the master data and the global session state; a
 * test then adds stock, opens a window and works through its widgets. Two connections are in play:
 * admin prepares and inspects rows, while SysData carries the application's own. Quantities,
 * package sizes and prices are stored in ten-thousandths, and the helpers scale only quantities
 * given in units.
 */
#pragma once
#include "DataLinkFile.h"
#include "TfrmReportPreview.h"
#include "stock/issuebook/FormBillExport.h"
#include "stock/FormBillSelect.h"
#include "stock/FormCodeSelect.h"
#include "stock/testing/StockFixture.h"
#include "db/Dataset.h"
#include "patronvault/Procedures.h"
#include "print/Printing.h"
#include "print/testing/PdfTools.h"
#include "ui/testing/ModalDriver.h"
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTabWidget>

namespace stock::issuebook::testing {

// Issuebook on the selected engine for user 1 (DataLink.udl names the test
// database), with the database's procedures and the boxes recorded.
// Warehouses: 00002 main, batch-managed, costs per batch; 00003 main,
// plain, one cost per goods; 00001 (schema) sales. Goods 0101 and 0102 are
// packed by 24, 0201 by 10. The stock is the test's own rows.
class ExportWindowFixture : public stock::testing::StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // A failed assertion or a skip in the base SetUp only returns from that function, so it
        // has to be tested here before admin is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        procedureTable = patronvault::procedures();
        // Both connections get the address of the member table, which outlives the test body and
        // TearDown.
        admin.setProcedures(&procedureTable);
        admin.execute("INSERT INTO SR_Sys_User (YongHuBM, YongHuXM) VALUES ('2', '赵敏')");
        admin.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangZG, KuFangLB, ChuKuFS, JiJiaFS) VALUES "
                      "('00002', '总仓库', '2', 0, 1, 2), ('00003', '分仓库', '2', 0, 0, 1)");
        // Package size and retail price are scaled too: 240000 is 24 bottles to a box, 1200000 a
        // price of 120.
        admin.execute("INSERT INTO SR_Sys_Article (ShangPinBM, ShangPinMC, DanWei, XiaoDanWei, BaoZhuang, LingShouDJ, "
                      "PinYinMa, LeiBieBM) VALUES "
                      "('0101', '青岛啤酒', '箱', '瓶', 240000, 1200000, 'QDPJ', '01'), "
                      "('0102', '喜力啤酒', '箱', '瓶', 240000, 1500000, 'XLPJ', '01'), "
                      "('0201', '中华香烟', '条', '包', 100000, 450000, 'ZHXY', '02')");
        writeDataLinkFile(dataLinkPath(), dataLinkText());
        createSysData();
        SysData->Connection->setProcedures(&procedureTable);
        // Reads the warehouse row back through admin, so it has to follow the INSERT above.
        useWarehouse("00002");
        UserInfo = TUserInfo{"1", "系统管理员"};
        shipTemplate("商品出库单.fr3");
        shipTemplate("商品批次出库单.fr3");
    }

    void TearDown() override
    {
        // The window goes before the base class takes down what it was opened on. Deleting is
        // harmless when no window was opened or a test has deleted it already, since the QPointer
        // is then null.
        delete window.data();
        StockFixture::TearDown();
    }

    // Fills the global StoreRoom from the database row. The warehouse must exist, because r[0] is
    // read unchecked; the keeper is fixed as user 2. A test wanting another warehouse calls this
    // before openWindow.
    void useWarehouse(const QString &code)
    {
        const QList<QVariantList> r = rows("SELECT KuFangMC, KuFangLB, ChuKuFS, JiJiaFS FROM SR_Sys_StoreRoom WHERE KuFangBM = ?",
                                           {code});
        StoreRoom = TStoreRoom{code, r[0][0].toString(), "2", "赵敏", r[0][1].toInt(), r[0][2].toInt(), r[0][3].toInt()};
    }

    // Stock of a goods (in units) with its batches (batch, expiry, cost, units) in receipt order.
    void addStock(const QString &warehouse, const QString &code, qint64 units, qint64 cost,
                  const QList<std::tuple<QString, QVariant, qint64, qint64>> &batches = {})
    {
        // The retail price is copied from the article, so an unknown goods code inserts no stock
        // row. Cost is passed already scaled, 75000 for 7.5, whereas units are multiplied here.
        admin.execute("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) "
                      "SELECT ?, ?, ?, ?, LingShouDJ FROM SR_Sys_Article WHERE ShangPinBM = ?",
                      {warehouse, code, units * 10000, cost, code});
        // The position in the list becomes the receipt order, which decides the batch issued
        // first. Batch units should add up to the total given, as 4 and 6 do for 10.
        int order = 1;
        for (const auto &[batch, expiry, batchCost, batchUnits] : batches)
            admin.execute("INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, XiaoQi, ChengBenDJ, KuCunShu, RuKuXL) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {warehouse, code, batch, expiry, batchCost, batchUnits * 10000, order++});
    }

    // The mode fields are set before InitForm runs. EditMode 5 is the state outside editing; New
    // turns it to 0 and Modify to 1. The pointer is simply replaced, so a test opening a second
    // window deletes the first beforehand.
    issuebook::TfrmBillExport *openWindow(int billType)
    {
        window = new issuebook::TfrmBillExport(billType);
        window->EditMode = 5;
        window->BillType = billType;
        window->PermissionMode = 0;
        window->InitForm();
        window->show();
        return window;
    }

    QList<QVariantList> rows(const QString &sql, const QVariantList &params = {})
    {
        QList<QVariantList> result;
        QSqlQuery q = admin.query(sql, params);
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }

    // Rows as text, "|" between columns, NULL as "-".
    QStringList texts(const QString &sql, const QVariantList &params = {})
    {
        QStringList result;
        for (const QVariantList &row : rows(sql, params)) {
            QStringList fields;
            // A null date therefore reads as "-", as in "2|1|0102|B7|-|91000", while an empty
            // string leaves an empty field.
            for (const QVariant &v : row)
                fields << (v.isNull() ? QString("-") : v.toString());
            result << fields.join('|');
        }
        return result;
    }

    // Takes the date from the server's clock, as the expected bill number does; sequence 1 ends in
    // 001.
    QString todaysNumber(int sequence) const
    {
        return "CK" + SysData->ServerDateTime().toString("yyyyMMdd") + QString("%1").arg(sequence, 3, 10, QChar('0'));
    }

    // Negative values give past days, so -1 makes a batch that has expired and 1 one that has not.
    QString serverDate(int daysAhead) const
    {
        return SysData->ServerDateTime().date().addDays(daysAhead).toString("yyyy-MM-dd");
    }

    // Types text into a cell of the editable grid and presses Enter.
    void typeIntoCell(int row, const QString &field, const QString &text)
    {
        TBillLines &lines = *window->QryBillDetail;
        // The model's column is a position among the visible columns, not the field's own
        // position, hence the two-step look-up.
        const QModelIndex index = lines.index(row, int(lines.visibleColumns().indexOf(lines.columnOf(field))));
        window->dbgBillDetail->setCurrentIndex(index);
        window->dbgBillDetail->edit(index);
        auto *editor = qobject_cast<QLineEdit *>(window->dbgBillDetail->indexWidget(index));
        // ASSERT leaves only this helper; the calling test carries on with the cell untouched.
        ASSERT_NE(editor, nullptr) << field.toStdString() << " is not editable";
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // processEvents does not deliver deferred deletions here, so the closed editor is removed
        // explicitly and the next call for the same cell gets a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The column the grid has selected.
    QString selectedField() const
    {
        const TBillLines &lines = *window->QryBillDetail;
        const int column = window->dbgBillDetail->currentIndex().column();
        // The reverse of the mapping in typeIntoCell; the grid must have a current cell.
        return lines.columns().at(lines.visibleColumns().at(column)).field;
    }

    // Types a letter into the goods column of row and takes the first goods offered.
    void chooseGoods(int row, char typed)
    {
        TBillLines &lines = *window->QryBillDetail;
        window->dbgBillDetail->setCurrentIndex(
            lines.index(row, int(lines.visibleColumns().indexOf(lines.columnOf("ShangPinBM")))));
        // The answer is queued before the key is sent, because the look-up is modal and keyClick
        // returns only once it has closed. The letter matches the start of PinYinMa: q finds 0101,
        // x 0102 and z 0201.
        ui::testing::onNextModal<TfrmCodeSelect>([](TfrmCodeSelect *popup) { QTest::keyClick(popup->edtCode, Qt::Key_Return); });
        QTest::keyClick(window->dbgBillDetail, typed);
    }

    // Previews the list's bill, writes it to PDF and gives the PDF's text.
    QString printedText()
    {
        print::PreparedReport shown;
        ui::testing::onNextModal<TfrmReportPreview>([&](TfrmReportPreview *preview) {
            // The report is taken out while the preview is still open, then written to PDF after
            // the click has returned.
            shown = preview->report();
            preview->actClose->trigger();
        });
        window->btnPreview->click();
        const QString pdf = dir.filePath("bill.pdf");
        print::writePdf(shown, pdf);
        return pdftools::text(pdf);
    }

    // Gives the texts in the order shown, so comparing the whole list also proves that no further
    // box appeared.
    QStringList boxTexts() const
    {
        QStringList result;
        for (const auto &box : boxes.boxes())
            result << box.text;
        return result;
    }

    db::ProcedureTable procedureTable;
    // Becomes null by itself when the window is deleted, which lets tests delete it between cases.
    QPointer<issuebook::TfrmBillExport> window;
};

} // namespace stock::issuebook::testing
