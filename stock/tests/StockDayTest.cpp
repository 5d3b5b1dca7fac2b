#include "stock/FormBillSelect.h"
#include "stock/issuebook/FormBillExport.h"
#include "stock/issuebook/IssuebookLoader.h"
#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/levelsbook/TfrmLevelsbook.h"
#include "stock/linesbook/LinesbookLoader.h"
#include "stock/linesbook/TfrmLinesbook.h"
#include "stock/receivebook/FormBillImport.h"
#include "stock/receivebook/ReceivebookLoader.h"
#include "stock/tallybook/FormBillTallybook.h"
#include "stock/tallybook/TallybookLoader.h"
#include "stock/testing/BillGridDriver.h"
#include "stock/testing/MovementScenario.h"
#include "stock/testing/MovementSums.h"
#include "stock/totalsbook/TfrmTotalsbook.h"
#include "stock/totalsbook/TotalsbookLoader.h"
#include "ui/testing/GridText.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/Screenshot.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace stock {
namespace {

using money::Money;
using testing::chooseGoods;
using testing::decimalAt;
using testing::MovementSums;
using testing::typeIntoCell;
using ui::Answer;

// What a warehouse's bills move per goods, and what they leave per goods and batch.
struct Movements {
    QMap<QString, MovementSums> receipts, issues;
    QMap<QString, Money> held; // "code|batch"

    // The stock the movements leave, goods without stock left out.
    QMap<QString, Money> closing() const
    {
        QMap<QString, Money> stock;
        for (auto it = receipts.begin(); it != receipts.end(); ++it)
            stock[it.key()] += it->quantity;
        for (auto it = issues.begin(); it != issues.end(); ++it)
            stock[it.key()] -= it->quantity;
        stock.removeIf([](auto entry) { return entry.value() == Money(); });
        return stock;
    }
};

// Stock per goods as "code|quantity" lines, for exact comparisons.
std::string stockText(const QMap<QString, Money> &stock)
{
    QStringList texts;
    for (auto it = stock.begin(); it != stock.end(); ++it)
        texts << it.key() + '|' + it->toString();
    return texts.join('\n').toStdString();
}

// Sums per goods as "code|quantity|cost|retail" lines, for exact comparisons.
std::string sumsText(const QMap<QString, MovementSums> &sums)
{
    QStringList texts;
    for (auto it = sums.begin(); it != sums.end(); ++it)
        texts << QStringList({it.key(), it->quantity.toString(), it->cost.toString(), it->retail.toString()}).join('|');
    return texts.join('\n').toStdString();
}

// The figures each query's print must show.
struct PrintedFigures {
    QString summary, details, levels;
};

// The statements giving each line of a bill kind as goods, batch, quantity
// (receipts positive; for a count the quantity counted), cost and retail
// price per unit, for the bill number. The front desk sells at the sales
// warehouse's cost.
const QString kCountLines = QStringLiteral(
    "SELECT ShangPinBM, PiHao, ShiJiShu, ChengBenDJ, LingShouDJ FROM SR_TallybookDetail WHERE PanDianDH = ?");
const QString kImportLines =
    QStringLiteral("SELECT ShangPinBM, PiHao, ShuLiang, RuKuCBDJ, LingShouDJ FROM SR_ImportDetail WHERE RuKuDH = ?");
const QString kExportLines = QStringLiteral(
    "SELECT ShangPinBM, PiHao, -ShuLiang, ChuKuCBDJ, LingShouDJ FROM SR_ExportDetailBatch WHERE ChuKuDH = ?");
const QString kSaleLines = QStringLiteral(
    "SELECT l.菜品代码, NULL, -l.数量 * 10000, s.ChengBenDJ, l.单价 FROM T_消费明细库 l "
    "JOIN SR_Store s ON s.KuFangBM = '00001' AND s.ShangPinBM = l.菜品代码 WHERE l.帐单号 = ? AND l.取消单否 = 0");

// A stock keeper's day on the demo venue: the main warehouse "00002"
// (batches, a cost per batch) counted, bought into, written off and counted
// again; the front desk sells from "00001".
class StockDay : public testing::MovementScenario {
protected:
    void SetUp() override
    {
        MovementScenario::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreRoom = TStoreRoom{"00002", "总仓库", "2", "赵敏", 0, 1, 2};
        UserInfo = TUserInfo{"1", "系统管理员"};
    }

    // The window a loader showed.
    template <class Window>
    static Window *shown()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<Window *>(w); window && window->isVisible())
                return window;
        }
        return nullptr;
    }

    QString todaysNumber(const QString &prefix, int sequence) const
    {
        return prefix + SysData->ServerDateTime().toString("yyyyMMdd") + QString("%1").arg(sequence, 3, 10, QChar('0'));
    }

    // Every bill number and date in the window's grid shows whole in its
    // column; a picture of the window for a person to look at.
    static void expectWholeNumbersAndDates(QWidget *window, const QAbstractItemView *grid, const QString &shot)
    {
        SCOPED_TRACE(shot.toStdString());
        const QAbstractItemModel *model = grid->model();
        int checked = 0;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            if (!title.endsWith("单号") && !title.endsWith("日期") && !title.endsWith("时间"))
                continue;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString full = model->index(row, column).data().toString();
                EXPECT_EQ(ui::testing::shownCellText(grid, model->index(row, column)).toStdString(), full.toStdString())
                    << title.toStdString();
                checked += full.isEmpty() ? 0 : 1;
            }
        }
        EXPECT_GT(checked, 0);
        ui::testing::saveScreenshot(window, shot);
    }

    // Saves the bill on show, then approves it answering Yes to each
    // question; the boxes are the exact texts of both steps.
    void saveAndApprove(TfrmBillBase &window, const QString &number, const QStringList &approvalQuestions = {})
    {
        boxes.clear();
        window.btnSave->click();
        ASSERT_EQ(boxTexts(), QStringList{"单据【" + number + "】保存成功！"});
        boxes.clear();
        for (int i = 0; i <= approvalQuestions.size(); ++i)
            boxes.answerNext(Answer::Yes);
        window.btnCheck->click();
        ASSERT_EQ(boxTexts(), QStringList{"您确定要审核【" + number + "】单据吗？"} + approvalQuestions
                                  + QStringList{"单据【" + number + "】审核成功！"});
        EXPECT_EQ(window.edtZt->text(), "已审核");
        boxes.clear();
    }

    // A count of the warehouse filled from its stock, the given batches
    // counted anew; gives the window.
    tallybook::TfrmBillTallybook *count(int type, const QString &caption, const QList<std::pair<QString, QString>> &counted)
    {
        tallybook::TfrmBillTallybook *window = tallybook::OpenWindow(type, 0, false);
        window->btnAppend->click();
        EXPECT_EQ(window->cboPdlb->currentText(), caption);
        window->mnuImpStore->trigger();
        const TBillLines &lines = *window->QryBillDetail;
        for (const auto &[batch, quantity] : counted) {
            int row = 0;
            while (row < lines.count() && lines.text(row, "PiHao") != batch)
                ++row;
            EXPECT_LT(row, lines.count()) << batch.toStdString();
            if (row < lines.count())
                typeIntoCell(*window, row, "ShiJiShu", quantity);
        }
        return window;
    }

    // Adds the lines of a bill (statement as kCountLines) to the movements;
    // a count moves each batch by the difference of its count to what the
    // bills before left there.
    void addLines(Movements &movements, const QString &statement, const QString &number, bool counted = false)
    {
        const QList<QVariantList> lines = rows(statement, {number});
        EXPECT_FALSE(lines.isEmpty()) << number.toStdString();
        for (const QVariantList &line : lines) {
            const QString code = line[0].toString();
            Money &held = movements.held[code + '|' + line[1].toString()];
            Money quantity = Money::fromStoredVariant(line[2]).value_or(Money());
            if (counted)
                quantity -= held;
            held += quantity;
            const Money cost = Money::fromStoredVariant(line[3]).value_or(Money());
            const Money price = Money::fromStoredVariant(line[4]).value_or(Money());
            if (quantity > Money())
                movements.receipts[code].add(quantity, cost, price);
            else if (quantity < Money())
                movements.issues[code].add(-quantity, cost, price);
        }
    }

    // The summary, the details and the stock level windows of the warehouse
    // from a month back show the movements; each prints to PDF with its figure.
    void expectTheQueriesShow(const QString &warehouse, const Movements &movements, const PrintedFigures &figures)
    {
        const QDate start = today.addDays(-31);
        const std::string receipts = sumsText(movements.receipts);
        const std::string issues = sumsText(movements.issues);
        const std::string closing = stockText(movements.closing());

        totalsbook::TfrmTotalsbook *summary = totalsbook::OpenWindow(warehouse, 0, false);
        summary->dtpQsrq->setDate(start);
        summary->btnSearch->click();
        const db::Dataset &list = *summary->QryList;
        Movements summed;
        QMap<QString, Money> opening, closed;
        for (int row = 0; row < list.recordCount(); ++row) {
            const QString code = list.valueAt(row, "ShangPinBM").toString();
            summed.receipts[code] = {decimalAt(list, row, "ShouRuSL"), decimalAt(list, row, "ShouRuCBJE"),
                                     decimalAt(list, row, "ShouRuLSJE")};
            summed.issues[code] = {decimalAt(list, row, "ZhiChuSL"), decimalAt(list, row, "ZhiChuCBJE"),
                                   decimalAt(list, row, "ZhiChuLSJE")};
            opening[code] = decimalAt(list, row, "QiChuSL");
            closed[code] = decimalAt(list, row, "JieCunSL");
        }
        summed.receipts.removeIf([](auto entry) { return entry.value().quantity == Money(); });
        summed.issues.removeIf([](auto entry) { return entry.value().quantity == Money(); });
        closed.removeIf([](auto entry) { return entry.value() == Money(); });
        opening.removeIf([](auto entry) { return entry.value() == Money(); });
        EXPECT_EQ(sumsText(summed.receipts), receipts) << "summary";
        EXPECT_EQ(sumsText(summed.issues), issues) << "summary";
        EXPECT_EQ(stockText(opening), "") << "summary";
        EXPECT_EQ(stockText(closed), closing) << "summary";
        ui::testing::saveScreenshot(summary, "movement-summary-" + warehouse);
        QScrollBar *sideways = summary->dbgList->view()->horizontalScrollBar();
        sideways->setValue(sideways->maximum());
        ui::testing::saveScreenshot(summary, "movement-summary-scrolled-" + warehouse);
        expectPrinted(figures.summary, [&] { summary->btnPreview->click(); });
        closeWindow(summary);

        linesbook::TfrmLinesbook *details = linesbook::OpenWindow(warehouse, 0, false);
        details->dtpQsrq->setDate(start);
        details->btnSearch->click();
        EXPECT_EQ(details->RzType->currentText(), "出库");
        EXPECT_EQ(sumsText(testing::detailSums(*details->QryList)), issues) << "details";
        details->RzType->setCurrentIndex(1);
        details->btnSearch->click();
        EXPECT_EQ(sumsText(testing::detailSums(*details->QryList)), receipts) << "details";
        expectWholeNumbersAndDates(details, details->dbgList->view(), "movement-details-" + warehouse);
        expectPrinted(figures.details, [&] { details->btnPreview->click(); });
        closeWindow(details);

        levelsbook::TfrmLevelsbook *levels = levelsbook::OpenWindow(warehouse, false);
        const db::Dataset &stock = *levels->QryStore;
        QMap<QString, Money> held;
        for (int row = 0; row < stock.recordCount(); ++row)
            held[stock.valueAt(row, "ShangPinBM").toString()] = decimalAt(stock, row, "KuCunShu");
        EXPECT_EQ(stockText(held), closing) << "stock level";
        ui::testing::saveScreenshot(levels, "stock-levels-" + warehouse);
        expectPrinted(figures.levels, [&] { levels->btnPreview->click(); });
        closeWindow(levels);
    }

    void expectPrinted(const QString &figure, const std::function<void()> &preview)
    {
        const QString text = pdfText(capturePreview(preview));
        EXPECT_TRUE(text.contains(figure)) << figure.toStdString() << "\n" << text.toStdString();
    }
};

// Opening count, a purchase and a loss approved, a sale at the front desk
// and a closing count: the three queries agree with each other and with
// the bills' lines to the ten-thousandth, and print what they show.
TEST_F(StockDay, CountsBillsAndASaleAgreeInSummaryDetailsAndStockLevel)
{
    Movements main;
    const QString opening = todaysNumber("PD", 1);
    boxes.answerNext(Answer::Yes);
    tallybook::TfrmBillTallybook *tally = count(0, "期初盘点", {{"QD001", "9.5"}});
    EXPECT_EQ(boxTexts(), QStringList{"当前期间已经有帐册数据存在，您确定要重新进行期初盘点吗？"});
    saveAndApprove(*tally, opening,
                   {"当前期间已经有帐册数据存在，若继续审核系统会自动清除当前期间发生的所有数据，您确定要继续吗？"});
    expectWholeNumbersAndDates(tally, tally->dbgBillList, "stock-take-bill");
    closeWindow(tally);
    ASSERT_EQ(stockOf("00002", "0101"), "14.5");
    addLines(main, kCountLines, opening, true);

    // The purchase order's goods into a new batch at a cost to the ten-thousandth and into a held one.
    admin.execute("INSERT INTO SR_PurchasePlan (CaiGouDH, KuFangBM, GongYingSBM, CaiGouR, CaiGouRQ, ShuoMing, DanJuZT) "
                  "VALUES ('CG001', '00002', '001', '2', ?, '', 2)",
                  {today.toString("yyyy-MM-dd 08:00:00")});
    admin.execute("INSERT INTO SR_PurchasePlanDetail (CaiGouDH, MingXiXL, ShangPinBM, ShuLiang) VALUES "
                  "('CG001', 1, '0101', 60000), ('CG001', 2, '0103', 40000)");
    receivebook::OpenWindow(1, 0, false);
    receivebook::TfrmBillImport *receipt = shown<receivebook::TfrmBillImport>();
    ASSERT_NE(receipt, nullptr);
    ui::testing::onNextModal<TfrmBillSelect>([](TfrmBillSelect *picker) { picker->btnOk->click(); });
    receipt->btnAppend->click();
    ASSERT_EQ(receipt->QryBillDetail->count(), 2);
    typeIntoCell(*receipt, 0, "PiHao", "QD003");
    typeIntoCell(*receipt, 0, "XiaoQi", today.addDays(365).toString("yyyy-MM-dd"));
    typeIntoCell(*receipt, 0, "RuKuCBDJ", "118.1234");
    typeIntoCell(*receipt, 1, "PiHao", "XH001");
    const QString purchase = todaysNumber("RK", 1);
    saveAndApprove(*receipt, purchase);
    expectWholeNumbersAndDates(receipt, receipt->dbgBillList, "stock-in-bill");
    closeWindow(receipt);
    addLines(main, kImportLines, purchase);

    // Two cases of a batch not yet expired written off.
    issuebook::OpenWindow(4, 0, false);
    issuebook::TfrmBillExport *loss = shown<issuebook::TfrmBillExport>();
    ASSERT_NE(loss, nullptr);
    loss->btnAppend->click();
    loss->mnuAddDetail->trigger();
    EXPECT_EQ(chooseGoods(*loss, 0, 'q'), 1);
    boxes.answerNext(Answer::Yes);
    typeIntoCell(*loss, 0, "PiHao", "QD002");

    typeIntoCell(*loss, 0, "ShuLiang", "2");
    EXPECT_EQ(loss->QryBillDetail->value(0, "ShuLiang").toLongLong(), 20000);
    EXPECT_EQ(boxTexts(), QStringList{"该批号商品还未过期，您确定需要进行报损吗？"});
    const QString written = todaysNumber("CK", 1);
    saveAndApprove(*loss, written);
    expectWholeNumbersAndDates(loss, loss->dbgBillList, "stock-out-bill");
    closeWindow(loss);
    EXPECT_EQ(stockOf("00002", "0101"), "18.5");
    addLines(main, kExportLines, written);

    const QString sale = sell("0101", 2);

    const QString closing = todaysNumber("PD", 2);
    tally = count(2, "期末盘点", {{"QD001", "9.5"}, {"QD002", "3.25"}, {"QD003", "6"}, {"XH001", "23.75"}});
    saveAndApprove(*tally, closing);
    closeWindow(tally);
    addLines(main, kCountLines, closing, true);
    EXPECT_EQ(stockOf("00002", "0101"), "18.75");
    EXPECT_EQ(stockOf("00002", "0103"), "23.75");

    {
        SCOPED_TRACE("00002");
        expectTheQueriesShow("00002", main, {"23.75", "118.12", "23.75"});
    }
    {
        SCOPED_TRACE("00001");
        Movements front;
        addLines(front, kCountLines,
                 admin.scalar("SELECT PanDianDH FROM SR_Tallybook WHERE KuFangBM = '00001'").toString(), true);
        addLines(front, kSaleLines, sale);
        expectTheQueriesShow("00001", front, {"118", "1,001", "118"});
    }
}

} // namespace
} // namespace stock
