/*
 * Checks and takes the stock of a sale. checkSaleStock only reads and says why a sale cannot be
 * served; issueSaleStock deducts with updates that test the counts again, so it does not depend on
 * the earlier check. For each line the warehouse's row is reduced first, then its batches where it
 * keeps them, while the account book rows are collected and inserted at the end. When
 * issueSaleStock returns false, earlier lines may already be deducted, so the caller must undo the
 * transaction.
 */
#include "SaleStock.h"
#include "BusinessParameters.h"
#include "patronvault/StockDecimal.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/UpdatedRow.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>

namespace patronvault::proc {

namespace {

const int kIssue = 0;      // FangXiang
const int kFrontDeskSale = 4; // DanJuLB
const int kSaleType = 3;   // YeWuLB: sales issue

// NULL counts as 0; a value that is not an integer throws std::invalid_argument.
qint64 decimalOf(const QVariant &column)
{
    return decimalFromColumn(column).value_or(0);
}

using Warehouse = WarehouseSettings;

// The quantity of each item of the sale, items in the order they first appear.
QList<std::pair<QString, qint64>> quantitiesByItem(const QList<SoldGoods> &goods)
{
    // Lines of the same goods have to be judged together: with 5 in stock, lines of 3 and 4 would
    // each pass alone but need 7.
    QList<std::pair<QString, qint64>> items;
    for (const SoldGoods &g : goods) {
        auto it = std::find_if(items.begin(), items.end(), [&](const auto &i) { return i.first == g.code; });
        if (it == items.end())
            items.append({g.code, g.quantity});
        else
            it->second += g.quantity;
    }
    return items;
}

// The account book's name and unit of a goods: the stock catalogue's, else the line's.
struct Naming {
    QString name;
    QString unit;
};

Naming namingOf(db::Connection &conn, const Warehouse &w, const SoldGoods &g)
{
    const QVariantList q =
        conn.firstRow(QStringLiteral("SELECT ShangPinMC, DanWei, XiaoDanWei FROM SR_Sys_Article WHERE ShangPinBM = ?"),
                      {g.code});
    // The line's own name and unit stay when the catalogue has no row for the goods.
    Naming n{g.name, g.unit};
    if (!q.isEmpty()) {
        n.name = q[0].toString();
        // Small-unit warehouses take XiaoDanWei, others DanWei; an empty one leaves the line's
        // unit in place.
        const QString unit = q[w.smallUnits ? 2 : 1].toString();
        if (!unit.isEmpty())
            n.unit = unit;
    }
    n.name = n.name.left(50);
    n.unit = n.unit.left(10);
    return n;
}

// The account book's rows of a sale, written together once its stock is taken:
// the stock rows are held until the sale commits, so the fewer statements
// after the first of them, the shorter other sales of the same goods wait.
class AccountRows {
public:
    AccountRows(const QString &warehouse, const QString &billNo, const QString &at)
        : m_warehouse(warehouse), m_billNo(billNo), m_at(at)
    {
    }

    void add(const SoldGoods &g, const Naming &n, const QVariant &batch, qint64 quantity, qint64 cost)
    {
        // The order must match the column list in write(). These are 14 values for 15 columns,
        // because QiJianBM is the literal ' ' in the row text.
        m_values << m_warehouse << m_at << kIssue << kFrontDeskSale << kSaleType << m_billNo << g.lineNo << g.code
                 << n.name << n.unit << batch << quantity << cost << g.price;
        ++m_count;
    }

    void write(db::Connection &conn) const
    {
        static const QString row = QStringLiteral("(?, ' ', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Values per row, 14 here; the guard avoids a division by zero when nothing was added.
        // Twenty rows go out as statements of 16 and 4, the second starting at value 224.
        const qsizetype perRow = m_count > 0 ? m_values.size() / m_count : 0;
        for (int first = 0; first < m_count; first += kRowsPerStatement) {
            const int rows = std::min(kRowsPerStatement, m_count - first);
            QStringList values(rows, row);
            conn.execute(QStringLiteral("INSERT INTO SR_AccountSum (KuFangBM, QiJianBM, RQ, FangXiang, DanJuLB, YeWuLB, "
                                        "DanJuHM, MingXiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, ShuLiang, CBDJ, "
                                        "LingShouDJ) VALUES ")
                             + values.join(QStringLiteral(", ")),
                         m_values.mid(first * perRow, rows * perRow));
        }
    }

private:
    // Limits a statement to 16 x 14 = 224 bound values.
    static constexpr int kRowsPerStatement = 16;
    QString m_warehouse;
    QString m_billNo;
    QString m_at;
    QVariantList m_values;
    int m_count = 0;
};

// Takes one line from the batches, oldest receipt first. False when they do not cover it.
bool issueFromBatches(db::Connection &conn, const QString &warehouse, const Warehouse &w, AccountRows &rows,
                      const SoldGoods &g, const Naming &n, qint64 storeCost)
{
    struct Share {
        QString batch;
        qint64 quantity;
        qint64 cost;
    };
    // The shares are planned in full before a batch is written, so a shortfall is found while the
    // batches are still untouched.
    QList<Share> shares;
    qint64 left = g.quantity;
    conn.forEachRow(QStringLiteral("SELECT PiHao, KuCunShu, ChengBenDJ FROM SR_StoreBatch "
                                   "WHERE KuFangBM = ? AND ShangPinBM = ? AND KuCunShu > 0 "
                                   "ORDER BY RuKuXL, PiHao"),
                    {warehouse, g.code}, [&](const QSqlQuery &q) {
                        if (left <= 0)
                            return;
                        // A line of 8 against batches of 5 and 10 takes 5 and then 3; the rows
                        // after that are skipped because nothing is left to take.
                        const qint64 take = std::min(left, decimalOf(q.value(1)));
                        shares.append({q.value(0).toString(), take, w.batchCosts ? decimalOf(q.value(2)) : storeCost});
                        left -= take;
                    });
    if (left > 0)
        return false;
    for (const Share &s : shares) {
        // A batch that shrank since it was read matches no row, and the whole issue fails instead
        // of going negative. Each share gets its own account row under the same line number.
        if (conn.execute(QStringLiteral("UPDATE SR_StoreBatch SET KuCunShu = KuCunShu - ? "
                                        "WHERE KuFangBM = ? AND ShangPinBM = ? AND PiHao = ? AND KuCunShu >= ?"),
                         {s.quantity, warehouse, g.code, s.batch, s.quantity})
            != 1)
            return false;
        rows.add(g, n, s.batch, s.quantity, s.cost);
    }
    return true;
}

// SR_Store.ChengBenDJ of a warehouse with costs per batch: the batches' average cost.
void keepAverageCost(db::Connection &conn, const QString &warehouse, const QString &code)
{
    // The average is weighted by quantity: 2 at 10 and 6 at 14 give 104 / 8 = 13. With no stock
    // left in the batches the stored cost stays as it was, which also keeps the divisor above
    // zero.
    qint64 total = 0;
    QList<std::pair<qint64, qint64>> costs; // quantity, cost per unit
    conn.forEachRow(QStringLiteral("SELECT KuCunShu, ChengBenDJ FROM SR_StoreBatch "
                                   "WHERE KuFangBM = ? AND ShangPinBM = ? AND KuCunShu > 0"),
                    {warehouse, code}, [&](const QSqlQuery &q) {
                        const qint64 quantity = decimalOf(q.value(0));
                        total += quantity;
                        costs.append({quantity, decimalOf(q.value(1))});
                    });
    // The batches' costs summed exactly, rounded once in the average.
    if (total > 0)
        conn.execute(QStringLiteral("UPDATE SR_Store SET ChengBenDJ = ? WHERE KuFangBM = ? AND ShangPinBM = ?"),
                     {decimalSumOfProductsDivide(costs, total), warehouse, code});
}

} // namespace

StockCheck checkSaleStock(db::Connection &conn, const QString &warehouse, const QList<SoldGoods> &goods)
{
    const Warehouse w = warehouseSettings(conn, warehouse);
    for (const auto &[code, quantity] : quantitiesByItem(goods)) {
        const QVariantList q =
            conn.firstRow(QStringLiteral("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = ? AND ShangPinBM = ?"),
                          {warehouse, code});
        // A goods without a stock row is told apart from one whose count is too low. The first
        // item that fails decides the answer.
        if (q.isEmpty())
            return StockCheck::NoStockRow;
        if (decimalOf(q[0]) < quantity)
            return StockCheck::TooLow;
        // The issue reduces both the warehouse's count and the batches, so both must cover the
        // sale: a count of 10 with only 6 in batches is too low for 8.
        if (w.batches) {
            const qint64 inBatches = decimalOf(
                conn.scalar(QStringLiteral("SELECT COALESCE(SUM(KuCunShu), 0) FROM SR_StoreBatch "
                                           "WHERE KuFangBM = ? AND ShangPinBM = ? AND KuCunShu > 0"),
                            {warehouse, code}));
            if (inBatches < quantity)
                return StockCheck::TooLow;
        }
    }
    return StockCheck::Enough;
}

bool issueSaleStock(db::Connection &conn, const QString &warehouse, const QString &billNo,
                    const QList<SoldGoods> &goods, const QString &at)
{
    const Warehouse w = warehouseSettings(conn, warehouse);
    // Sales that share goods take the stock rows in the same order, so they do not block each
    // other crosswise on them. The stable sort keeps several lines of one goods in the order
    // given.
    QList<SoldGoods> inCodeOrder = goods;
    std::stable_sort(inCodeOrder.begin(), inCodeOrder.end(),
                     [](const SoldGoods &a, const SoldGoods &b) { return a.code < b.code; });
    // Read before the first stock row is taken, so that the rows are held for the writes only.
    QList<Naming> namings;
    for (const SoldGoods &g : inCodeOrder)
        namings.append(namingOf(conn, w, g));
    AccountRows rows(warehouse, billNo, at);
    for (qsizetype i = 0; i < inCodeOrder.size(); ++i) {
        const SoldGoods &g = inCodeOrder.at(i);
        const Naming &n = namings.at(i);
        // The guarded update keeps the count from going below zero whatever ran since the check.
        const std::optional<QVariant> cost = db::updateOneRow(
            conn,
            QStringLiteral("UPDATE SR_Store SET KuCunShu = KuCunShu - ? "
                           "WHERE KuFangBM = ? AND ShangPinBM = ? AND KuCunShu >= ?"),
            {g.quantity, warehouse, g.code, g.quantity}, QStringLiteral("ChengBenDJ"),
            QStringLiteral("SELECT ChengBenDJ FROM SR_Store WHERE KuFangBM = ? AND ShangPinBM = ?"), {warehouse, g.code});
        // No row was updated: the goods has no stock row here, or its count is below the line's
        // quantity.
        if (!cost)
            return false;
        const qint64 storeCost = decimalOf(*cost);
        if (!w.batches) {
            // Without batches a line makes one account row, with a NULL PiHao and the warehouse's
            // cost.
            rows.add(g, n, QVariant(), g.quantity, storeCost);
            continue;
        }
        if (!issueFromBatches(conn, warehouse, w, rows, g, n, storeCost))
            return false;
        // Must follow the batch updates, since the average covers what remains in them.
        if (w.batchCosts)
            keepAverageCost(conn, warehouse, g.code);
    }
    rows.write(conn);
    return true;
}

} // namespace patronvault::proc
