/*
 * Lets several worker processes write one database at once and then compares what they reported
 * with what the database holds. In a worker, writeMixed opens its report and connection, waits for
 * the common start and makes its calls through Writer, which writes a lettered report line for the
 * results that are checked later. In the parent, runMixedWriters notes the state beforehand,
 * starts the workers, reads their reports back and checks bills, numbers, card balance and stock
 * against them. The report format is the contract between the two sides: a letter, a space and the
 * values, one record per line.
 */
#include "MixedWrites.h"
#include "WorkerProcess.h"
#include "FrontDeskCalls.h"
#include "Ledgers.h"
#include "StockBillWriter.h"
#include "Venue.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/testing/ChildTestProcess.h"
#include "money/Money.h"
#include "patronvault/StockQuantity.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>
#include <functional>

namespace killcampaign {

namespace {

constexpr double kStartBalance = 1000000;
constexpr double kRecharge = 100;
constexpr double kDeduction = 1;

// Both the worker that writes a report and the parent that reads it take the path from here, so
// the index must be the same on both sides.
QString reportFile(const QString &folder, int index)
{
    return QDir(folder).filePath(QStringLiteral("writer-%1.txt").arg(index));
}

// One program's calls in turn; each step writes its report line(s) and counts as one write.
class Writer {
public:
    // An odd index gets a StockBillWriter with a folder of its own; for an even one m_stock stays
    // null, which is how write tells a front desk from a stock program.
    Writer(const QString &connectionString, const QString &folder, int index, QTextStream &report)
        : m_report(report)
    {
        openForWork(m_conn, connectionString);
        if (index % 2 == 1)
            m_stock = std::make_unique<StockBillWriter>(QDir(folder).filePath(QStringLiteral("stock-%1").arg(index)),
                                                        connectionString);
    }

    void write(int call)
    {
        // The stock cycle is eight calls long: 0 saves a new bill, 4 takes a number, and the other
        // six change the bill saved last. Until a first save has succeeded m_stockBill is empty
        // and the changes are skipped.
        if (m_stock) {
            // A new stock-take bill, stock-in numbers and changes of the bill saved last.
            if (call % 8 == 0) {
                m_step = "stock bill save";
                m_stockBill = m_stock->saveNewBill();
                m_report << "T " << m_stockBill << '\n';
            } else if (call % 8 == 4) {
                m_step = "sp_SR_GetSerialNo";
                const QString number = takeStockNumber(m_conn, 4);
                m_report << "N " << number << '\n';
            } else if (!m_stockBill.isEmpty()) {
                m_step = "stock bill change";
                // The new quantity runs from 1 to 97: call 5 gives 6, call 97 gives 1. The line is
                // written after the change returns, so a change that throws is not reported as
                // made.
                m_stock->changeLastBill(call % 97 + 1);
                m_report << "M " << m_stockBill << ' ' << call % 97 + 1 << '\n';
            }
            return;
        }
        // Nine calls hold two whole sales: 0, 1 and 2 open, order and settle by card, 5, 6 and 7
        // the same in cash. Between them come a recharge (3), a deduction (4) and a stock number
        // (8). The order matters, as ordering and settling work on the bill opened before.
        switch (call % 9) {
        case 0:
        case 5:
            m_step = "usp_CreateAccount";
            m_bill = openBill(m_conn);
            m_report << "B " << m_bill << '\n';
            break;
        case 1:
        case 6:
            m_step = "usp_OrderDish";
            orderBeer(m_conn, m_bill);
            break;
        case 2:
        case 7:
            m_step = "usp_CommitOrderDish";
            settleBeer(m_conn, m_bill, call % 9 == 2);
            m_report << "S " << m_bill << (call % 9 == 2 ? " card" : " cash") << '\n';
            break;
        case 3:
            m_step = "usp_MC_PlusMoney";
            recharge(m_conn, kRecharge);
            m_report << "R\n";
            break;
        case 4: {
            // A deduction creates a bill and settles it in one call, so the bill is reported
            // twice: under B among the opened and under D among the settled.
            m_step = "usp_Tillora_Comsume";
            const QString bill = deduct(m_conn, kDeduction);
            m_report << "B " << bill << "\nD " << bill << '\n';
            break;
        }
        default: {
            m_step = "sp_SR_GetSerialNo";
            const QString number = takeStockNumber(m_conn, 5);
            m_report << "N " << number << '\n';
        }
        }
    }

private:
    // Held by reference, so the stream must outlive the Writer; writeMixed declares it first.
    QTextStream &m_report;
    db::Connection m_conn;
    std::unique_ptr<StockBillWriter> m_stock;
    QString m_bill;
    QString m_stockBill;

public:
    // Set before each call is tried, so that writeMixed can name the step that threw.
    const char *m_step = "";
};

// The report lines of every process, by their letter.
QHash<QString, QStringList> readReports(const QString &folder, int processes, QStringList &faults)
{
    // "S 123 card" is filed under S as "123 card". A recharge is a bare "R" and files an empty
    // string, which still counts as one entry. Lines of one process keep their order.
    QHash<QString, QStringList> lines;
    for (int i = 0; i < processes; ++i) {
        QFile file(reportFile(folder, i));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            faults << QStringLiteral("process %1 left no report").arg(i);
            continue;
        }
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
            lines[line.left(1)] << line.mid(2);
    }
    return lines;
}

// Values given more than once.
QStringList doubled(const QStringList &values)
{
    // A value that occurs three times is listed twice, once for each repeat.
    QSet<QString> seen;
    QStringList twice;
    for (const QString &v : values) {
        if (seen.contains(v))
            twice << v;
        seen.insert(v);
    }
    return twice;
}

QStringList column(db::Connection &conn, const QString &sql)
{
    QSqlQuery query = conn.query(sql);
    QStringList values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// The reported values against the rows: none lost, none doubled, none more.
void compare(const QString &what, const QStringList &reported, const QStringList &stored, QStringList &faults)
{
    if (const QStringList twice = doubled(reported); !twice.isEmpty())
        faults << QStringLiteral("%1 given twice: %2").arg(what, twice.mid(0, 5).join(u' '));
    // Sets drop repeats, which is why doubles are looked for separately on both sides. Reported 1,
    // 2, 2 against stored 1, 3 gives three faults: 2 given twice, 2 lost, and 3 stored that nobody
    // was given.
    const QSet<QString> kept(stored.cbegin(), stored.cend());
    const QSet<QString> given(reported.cbegin(), reported.cend());
    if (const QSet<QString> lost = given - kept; !lost.isEmpty())
        faults << QStringLiteral("%1 lost: %2").arg(what, QStringList(lost.cbegin(), lost.cend()).mid(0, 5).join(u' '));
    if (const QSet<QString> extra = kept - given; !extra.isEmpty())
        faults << QStringLiteral("%1 stored that nobody was given: %2")
                      .arg(what, QStringList(extra.cbegin(), extra.cend()).mid(0, 5).join(u' '));
    if (stored.size() != kept.size())
        faults << QStringLiteral("%1 stored twice").arg(what);
}

} // namespace

void writeMixed(const QString &connectionString, const QString &folder, int index, int writes)
{
    QFile file(reportFile(folder, index));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw db::DbError(QStringLiteral("cannot write %1").arg(file.fileName()));
    QTextStream report(&file);
    // The connection is opened before the wait, so that the writing itself starts together. A
    // failure to open it leaves writeMixed as an exception and is not written as an E line.
    Writer writer(connectionString, folder, index, report);
    if (!db::testing::waitForStart(folder)) {
        report << "E the start never came\n";
        return;
    }
    for (int call = 0; call < writes; ++call) {
        try {
            // A failed call is reported and the loop goes on with the next one. simplified() folds
            // line breaks into spaces, because the reader takes every line as a record of its own.
            writer.write(call);
        } catch (const std::exception &e) {
            report << "E " << writer.m_step << ": " << QString::fromUtf8(e.what()).simplified() << '\n';
        }
    }
}

MixedFigures runMixedWriters(const Venue &venue, const QString &worker, const QString &folder, int processes,
                             int writes)
{
    MixedFigures figures;
    figures.processes = processes;
    figures.writes = processes * writes;
    db::Connection conn;
    venue.open(conn);
    // With discounts off, a card sale takes the full kBeerPrice, which the expected balance below
    // counts on.
    conn.execute(QStringLiteral("UPDATE T_会员卡信息 SET 启用允许打折 = 0 WHERE 会员卡编号 = ?"), {kCard});
    // The recharge and the beer must come before balanceBefore and stockBefore are read; otherwise
    // they would show up as differences the reports do not explain.
    recharge(conn, kStartBalance);
    stockUpBeer(conn);
    const qint64 balanceBefore = conn.scalar(QStringLiteral("SELECT 余额 FROM T_会员卡信息 WHERE 会员卡编号 = ?"), {kCard})
                                     .toLongLong();
    const QString stockQuery =
        QStringLiteral("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = '%1'").arg(kBeer);
    const qint64 stockBefore = conn.scalar(stockQuery).toLongLong();
    const QString billQuery = QStringLiteral("SELECT 帐单号 FROM T_帐单库");
    const QString settledQuery = QStringLiteral("SELECT 帐单号 FROM T_帐单库 WHERE 帐单状态代码 = 1");
    const QString stockBillQuery = QStringLiteral("SELECT PanDianDH FROM SR_Tallybook");
    // The venue may already hold bills, so the numbers present now are kept and taken off the
    // later lists.
    const QStringList billsBefore = column(conn, billQuery);
    const QStringList settledBefore = column(conn, settledQuery);
    const QStringList stockBillsBefore = column(conn, stockBillQuery);
    conn.close();

    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(kWorkerConnectionVariable), venue.connectionString());
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < processes; ++i)
        children.push_back(db::testing::startChildProgram(
            worker, {QStringLiteral("mix"), folder, QString::number(i), QString::number(writes)}, env));
    // Given only after every worker has been started, so that they write at the same time and not
    // one after the other.
    db::testing::signalStart(folder);
    for (int i = 0; i < processes; ++i) {
        if (db::testing::waitForChild(*children[size_t(i)], 3600 * 1000) != 0)
            figures.faults << QStringLiteral("process %1 ended abnormally").arg(i);
    }

    // Reports are read for every process, also one that ended abnormally, so what it did write
    // still counts in the comparison.
    const QHash<QString, QStringList> reported = readReports(folder, processes, figures.faults);
    for (const QString &error : reported.value(QStringLiteral("E")))
        figures.faults << QStringLiteral("error reaching a user: ") + error;
    const QStringList bills = reported.value(QStringLiteral("B"));
    const QStringList settledBills = reported.value(QStringLiteral("S"));
    figures.bills = int(bills.size());
    figures.settled = int(settledBills.size() + reported.value(QStringLiteral("D")).size());
    figures.recharges = int(reported.value(QStringLiteral("R")).size());
    figures.stockNumbers = int(reported.value(QStringLiteral("N")).size());
    figures.stockBills = int(reported.value(QStringLiteral("T")).size());

    venue.open(conn);
    // The rows the programs added.
    auto added = [&](const QString &sql, const QStringList &before) {
        // One occurrence is removed per earlier row. A number that existed before and was stored
        // again therefore stays in the list and is found by compare.
        QStringList rows = column(conn, sql);
        for (const QString &row : before)
            rows.removeOne(row);
        return rows;
    };
    compare(QStringLiteral("bill numbers"), bills, added(billQuery, billsBefore), figures.faults);
    QStringList settledNumbers;
    int byCard = 0;
    for (const QString &s : settledBills) {
        // "123 card" gives the number 123 and adds one to byCard; "123 cash" gives only the
        // number.
        settledNumbers << s.section(u' ', 0, 0);
        byCard += s.endsWith(QStringLiteral("card")) ? 1 : 0;
    }
    settledNumbers << reported.value(QStringLiteral("D"));
    compare(QStringLiteral("settled bills"), settledNumbers, added(settledQuery, settledBefore), figures.faults);
    if (const QStringList twice = doubled(reported.value(QStringLiteral("N"))); !twice.isEmpty())
        figures.faults << QStringLiteral("stock numbers given twice: ") + twice.mid(0, 5).join(u' ');
    compare(QStringLiteral("stock-take bills"), reported.value(QStringLiteral("T")),
            added(stockBillQuery, stockBillsBefore), figures.faults);

    // Each stock-take bill holds the quantity its last change gave it (2 when never changed).
    QHash<QString, qint64> quantities;
    for (const QString &bill : reported.value(QStringLiteral("T")))
        quantities.insert(bill, 2);
    // insert replaces the earlier value, so the last change wins. That holds because a bill is
    // changed only by the process that saved it, and its lines are in the order of the changes.
    for (const QString &change : reported.value(QStringLiteral("M")))
        quantities.insert(change.section(u' ', 0, 0), change.section(u' ', 1, 1).toLongLong());
    figures.stockChanges = int(reported.value(QStringLiteral("M")).size());
    for (auto it = quantities.cbegin(); it != quantities.cend(); ++it) {
        const qint64 stored = conn.scalar(QStringLiteral("SELECT ShiJiShu FROM SR_TallybookDetail WHERE PanDianDH = ?"),
                                          {it.key()})
                                  .toLongLong();
        // Quantities are stored times 10000: a bill never changed must hold 20000.
        if (stored != it.value() * 10000)
            figures.faults << QStringLiteral("stock-take bill %1 holds %2, its last change %3")
                                  .arg(it.key())
                                  .arg(stored)
                                  .arg(it.value() * 10000);
    }

    const qint64 balance =
        conn.scalar(QStringLiteral("SELECT 余额 FROM T_会员卡信息 WHERE 会员卡编号 = ?"), {kCard}).toLongLong();
    // Ten recharges, three card sales and five deductions make it the balance before plus 1000,
    // less three beer prices, less 5, all in stored units. Cash sales leave the card alone.
    const qint64 expectedBalance = balanceBefore + money::Money::fromDouble(kRecharge).stored() * figures.recharges
                                   - money::Money::fromDouble(kBeerPrice).stored() * byCard
                                   - money::Money::fromDouble(kDeduction).stored() * reported.value(QStringLiteral("D")).size();
    if (balance != expectedBalance)
        figures.faults << QStringLiteral("card balance %1, its reported work makes it %2").arg(balance).arg(expectedBalance);
    // Each settled sale, by card or in cash, takes one beer from the stock; deductions take none.
    const qint64 expectedStock =
        stockBefore - patronvault::stockQuantityFromText(QStringLiteral("1")) * (settledBills.size());
    if (const qint64 stock = conn.scalar(stockQuery).toLongLong(); stock != expectedStock)
        figures.faults << QStringLiteral("stock %1, the sales make it %2").arg(stock).arg(expectedStock);
    figures.faults << ledgerFaults(conn);
    return figures;
}

} // namespace killcampaign
