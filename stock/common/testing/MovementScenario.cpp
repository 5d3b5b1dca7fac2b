/*
 * Prepares a database with demo data and a known set of stock movements, and gives tests the tools
 * to drive the report windows over it. SetUp loads the data and templates before it creates the
 * data module; recordTheDay then adds movements around the limits of today and one real sale.
 * Other helpers read stock back, catch the report a print call previews, turn it into text and
 * walk a category tree. Windows are closed and deleted before the base fixture is torn down.
 */
#include "stock/testing/MovementScenario.h"
#include "TfrmReportPreview.h"
#include "db/StoredProc.h"
#include "money/Money.h"
#include "patronvault/DemoData.h"
#include "patronvault/StockBillApproval.h"
#include "patronvault/StockDecimal.h"
#include "print/Printing.h"
#include "print/testing/PdfTools.h"
#include "ui/testing/ModalDriver.h"
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTreeWidget>
#include <QWidget>

namespace stock::testing {

void MovementScenario::SetUp()
{
    StockFixture::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the database is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    today = QDate::currentDate();
    patronvault::insertDemoData(admin, QStringLiteral("1234"), today);
    for (const char *name : {"商品收支汇总查询.fr3", "商品收支明细查询.fr3", "商品库存信息列表.fr3"})
        shipTemplate(QString::fromUtf8(name));
    createSysData();
}

void MovementScenario::TearDown()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    // close only posts the deletion of windows that delete themselves, and no event loop runs here
    // to carry it out. Sending those events now destroys the windows while the fixture they may
    // use still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    StockFixture::TearDown();
}

void MovementScenario::move(const TestMovement &m)
{
    const qint64 quantity = patronvault::decimalFromText(m.quantity);
    // Stock takes the signed change, while the movement record below keeps the plain quantity and
    // tells the direction by its receipt flag.
    const qint64 change = m.receipt ? quantity : -quantity;
    admin.begin();
    // Only adds to an existing row; for a warehouse and article without one the UPDATE changes
    // nothing.
    admin.execute(QStringLiteral("UPDATE SR_Store SET KuCunShu = KuCunShu + ? WHERE KuFangBM = ? AND ShangPinBM = ?"),
                  {change, m.warehouse, m.code});
    // Movements without a batch leave SR_StoreBatch alone; with one, the batch row changes by the
    // same amount as the total, which keeps the two in step.
    if (!m.batch.isNull())
        admin.execute(QStringLiteral("UPDATE SR_StoreBatch SET KuCunShu = KuCunShu + ? "
                                     "WHERE KuFangBM = ? AND ShangPinBM = ? AND PiHao = ?"),
                      {change, m.warehouse, m.code, m.batch});
    patronvault::StockMovement movement;
    movement.warehouse = m.warehouse;
    movement.receipt = m.receipt;
    movement.billKind = m.billKind;
    movement.businessType = m.type;
    // The number is built from the time down to the second, so a movement at 23:59:58 ends in
    // 235958. Two movements at the same second would share a bill number.
    movement.billNo = QStringLiteral("T%1").arg(m.at.toString(QStringLiteral("yyMMddHHmmss")));
    movement.lineNo = 1;
    movement.code = m.code;
    movement.name = admin.scalar(QStringLiteral("SELECT ShangPinMC FROM SR_Sys_Article WHERE ShangPinBM = ?"), {m.code})
                        .toString();
    movement.unit = QStringLiteral("瓶");
    movement.batch = m.batch;
    movement.quantity = quantity;
    movement.cost = patronvault::decimalFromText(m.cost);
    movement.price = patronvault::decimalFromText(m.price);
    movement.at = m.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    patronvault::recordStockMovement(admin, movement);
    admin.commit();
}

void MovementScenario::recordTheDay()
{
    // The first movement lies on yesterday and the others on today, two of them exactly on its
    // limits, 00:00:00 and 23:59:59. This puts data on both sides of the start of the day. The
    // steps of one second back from the end keep the bill numbers different.
    const QDateTime morning(today, QTime(0, 0));
    const QDateTime night(today, QTime(23, 59, 59));
    move({"00001", true, 1, 0, "0101", "24", "6.5", "15", QDateTime(today.addDays(-1), QTime(10, 0))});
    move({"00001", true, 1, 0, "0101", "12.5", "6.1234", "15", morning});
    move({"00001", false, 2, 4, "0101", "3", "6", "15", night});
    move({"00001", false, 2, 4, "0102", "97", "9", "20", night.addSecs(-1)});
    move({"00001", false, 2, 4, "0103", "200", "4", "10", night.addSecs(-2)});
    move({"00002", false, 2, 4, "0101", "5", "126", "360", QDateTime(today, QTime(10, 0)), QStringLiteral("QD002")});
    sell(QStringLiteral("0101"), 2);
}

// Goes through the stored procedures a sale needs, in order: open the account, order the item,
// settle in cash. The account number returned by the first ties the other two to it.
QString MovementScenario::sell(const QString &item, int count)
{
    db::StoredProc open(&admin, QStringLiteral("usp_CreateAccount"));
    open.setParam(QStringLiteral("@UserName"), QStringLiteral("王丽"));
    open.setParam(QStringLiteral("@UserID"), QStringLiteral("000001"));
    open.execProc();
    const QString bill = open.param(QStringLiteral("@AccountNo")).toString();
    db::StoredProc line(&admin, QStringLiteral("usp_OrderDish"));
    line.setParam(QStringLiteral("@AccountNo"), bill);
    line.setParam(QStringLiteral("@MenuID"), item);
    line.setParam(QStringLiteral("@OrderCount"), count);
    line.setParam(QStringLiteral("@OrderDish_Man_Name"), QStringLiteral("王丽"));
    line.setParam(QStringLiteral("@OrderDish_Man_ID"), QStringLiteral("000001"));
    line.execProc();
    // The total is read back from the bill lines, so the payment matches what the order procedure
    // charged. A sum over no lines is null and falls back to a default Money.
    const QVariant total = money::Money::fromStoredVariant(
                               admin.scalar(QStringLiteral("SELECT CAST(sum(金额) AS BIGINT) FROM T_消费明细库 WHERE 帐单号 = ?"),
                                            {bill}))
                               .value_or(money::Money())
                               .toVariant();
    db::StoredProc settle(&admin, QStringLiteral("usp_CommitOrderDish"));
    settle.setParam(QStringLiteral("@AccountNo"), bill);
    settle.setParam(QStringLiteral("@SMoney"), total);
    settle.setParam(QStringLiteral("@UserID"), QStringLiteral("000001"));
    settle.setParam(QStringLiteral("@UserName"), QStringLiteral("王丽"));
    settle.setParam(QStringLiteral("@Cash"), QStringLiteral("1"));
    // The same total as @SMoney, so cash covers the whole bill and the other ways of paying are
    // set to 0 below.
    settle.setParam(QStringLiteral("@CashMoney"), total);
    for (const char *flag : {"@Card", "@Free", "@DKQ", "@BankCard"})
        settle.setParam(QString::fromLatin1(flag), QStringLiteral("0"));
    for (const char *amount : {"@CardMoney", "@DKQMoney", "@BankMoney"})
        settle.setParam(QString::fromLatin1(amount), 0);
    settle.setParam(QStringLiteral("@CardID"), QString());
    settle.execProc();
    // Not fatal: a failed settlement marks the test as failed, but the bill number is still
    // returned.
    EXPECT_EQ(settle.returnValue(), 0) << settle.param(QStringLiteral("@ErrStr")).toString().toStdString();
    return bill;
}

QString MovementScenario::stockOf(const QString &warehouse, const QString &code)
{
    return patronvault::decimalToText(
        admin.scalar(QStringLiteral("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = ? AND ShangPinBM = ?"),
                     {warehouse, code})
            .toLongLong());
}

print::PreparedReport MovementScenario::capturePreview(const std::function<void()> &print)
{
    print::PreparedReport shown;
    // Set up before print is called, because a modal preview blocks there until it is closed. The
    // report is copied out before the close action is triggered. If no preview opens, the result
    // is a default report.
    ui::testing::onNextModal<TfrmReportPreview>([&](TfrmReportPreview *window) {
        shown = window->report();
        window->actClose->trigger();
    });
    print();
    return shown;
}

QString MovementScenario::pdfText(const print::PreparedReport &report)
{
    // Each call uses the same file name, so only the PDF of the last call remains in the
    // directory.
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    print::writePdf(report, pdf);
    return pdftools::text(pdf);
}

void MovementScenario::selectCategory(QTreeWidget *tree, const QStringList &path)
{
    QTreeWidgetItem *node = tree->topLevelItem(0);
    for (const QString &name : path) {
        QTreeWidgetItem *child = nullptr;
        // Looks only at direct children of the node reached so far. In an empty tree node is null,
        // the loop is skipped and the assertion below reports the missing name.
        for (int i = 0; node && i < node->childCount() && !child; ++i) {
            if (node->child(i)->text(0) == name)
                child = node->child(i);
        }
        ASSERT_NE(child, nullptr) << name.toStdString();
        // Each level is made current before its children are searched, so the selection signals
        // fire for every step of the path and not only for the last.
        tree->setCurrentItem(child);
        node = child;
    }
}

void MovementScenario::closeWindow(QWidget *window)
{
    if (window)
        window->close();
    // Carries out a deletion posted by close at once. A window that deletes itself on closing is
    // gone after this, and the caller must not use its pointer again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace stock::testing
