/*
 * Fills the stock tables of the demo venue from fixed lists and the front desk's catalogue. Master
 * data goes in first, because the opening count of the main warehouse copies its keeper from the
 * warehouse row. Then each packaged article is read from the catalogue, entered as a stock article
 * and given its stock in both warehouses. Every quantity is also written as a line of that
 * warehouse's opening count and as a movement in the account books, so that stock and books agree.
 * Amounts are whole ten-thousandths throughout.
 */
#include "StockDemoData.h"
#include "patronvault/DemoData.h"
#include "patronvault/StockDecimal.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QDateTime>
#include <QSqlQuery>

namespace patronvault {

namespace {

const QString kMainWarehouse = QStringLiteral("00002");
const QString kStockUser = QStringLiteral("1");
const QString kKeeper = QStringLiteral("2");

struct Named {
    const char *code;
    const char *name;
};

// A parent stands before its children, and the rows are inserted in this order.
struct Category {
    const char *code;
    const char *name;
    const char *parent; // nullptr: top level
};

// Package data of a goods item the front desk sells; its small unit, name,
// pinyin and prices come from the front desk's catalogue.
struct Package {
    const char *code;
    const char *unit;
    // Small units in one package, such as 24 bottles in a case.
    int size;
    const char *category;
    const char *detailCategory;
};

// A batch in the main warehouse: quantity in packages, cost per package.
struct Batch {
    const char *goods;
    const char *number;
    int expiresInDays;
    int packages;
    // Kept as text and read by decimalFromText, so a cost such as 42.5 becomes exactly 425000
    // without passing through floating point.
    const char *cost;
};

const Named kSuppliers[] = {
    {"001", "华东酒水批发公司"},
    {"002", "新世纪饮品经销部"},
    {"003", "金叶烟草专卖店"},
};

const Category kCategories[] = {
    {"01", "酒水饮料", nullptr},
    {"0101", "啤酒", "01"},
    {"0102", "饮料", "01"},
    {"02", "烟草", nullptr},
    {"0201", "香烟", "02"},
};

const Package kPackages[] = {
    {"0101", "箱", 24, "01", "0101"},
    {"0102", "箱", 24, "01", "0101"},
    {"0103", "箱", 12, "01", "0101"},
    {"0201", "箱", 24, "01", "0102"},
    {"0202", "箱", 24, "01", "0102"},
    {"0203", "箱", 24, "01", "0102"},
    {"0301", "条", 10, "02", "0201"},
    {"0302", "条", 10, "02", "0201"},
};

// Each goods code must also appear in kPackages, since batches are looked up from there; one
// without a package would be passed over silently.
const Batch kMainBatches[] = {
    {"0101", "QD001", 150, 10, "120"},
    {"0101", "QD002", 240, 5, "126"},
    {"0102", "BW001", 200, 8, "192"},
    {"0103", "XH001", 180, 20, "42.5"},
    {"0201", "KL001", 300, 12, "54"},
    {"0202", "KQ001", 365, 30, "21.6"},
    {"0203", "HN001", 330, 6, "86.4"},
    {"0301", "ZH001", 720, 4, "450"},
    {"0302", "YX001", 720, 6, "180"},
};

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// A null pointer becomes a null QVariant and so an SQL NULL, which marks a top-level category.
QVariant optionalText(const char *s)
{
    return s ? QVariant(text(s)) : QVariant();
}

struct Goods {
    QString code, name, pinyin, smallUnit;
    qint64 price = 0;     // per small unit
    qint64 cost = 0;      // per small unit
    qint64 frontStock = 0; // in warehouse "00001"
};

// Needs the catalogue item and its stock row in the front desk's warehouse to exist already. The
// join returns nothing if either is missing, and that throws just as a failed query does.
Goods frontDeskGoods(db::Connection &conn, const QString &code)
{
    QSqlQuery query(conn.database());
    query.prepare(QStringLiteral("SELECT i.菜品名称, i.拼音, i.单位, i.单价1, i.成本价, s.KuCunShu "
                                 "FROM T_菜品库 i JOIN SR_Store s ON s.ShangPinBM = i.菜品代码 AND s.KuFangBM = ? "
                                 "WHERE i.菜品代码 = ?"));
    query.addBindValue(kFrontDeskWarehouse);
    query.addBindValue(code);
    if (!query.exec() || !query.next())
        throw db::DbError(QStringLiteral("The demo goods item %1 has no stock in warehouse %2.")
                              .arg(code, kFrontDeskWarehouse));
    Goods g;
    g.code = code;
    g.name = query.value(0).toString();
    g.pinyin = query.value(1).toString();
    g.smallUnit = query.value(2).toString();
    // Front desk money and stock decimals share one scale: whole ten-thousandths.
    g.price = query.value(3).toLongLong();
    g.cost = query.value(4).toLongLong();
    g.frontStock = query.value(5).toLongLong();
    return g;
}

void insertMasterData(db::Connection &conn)
{
    // The keeper is entered before the warehouse that names them.
    conn.execute(QStringLiteral("INSERT INTO SR_Sys_User (YongHuBM, YongHuXM) VALUES (?, ?)"),
                 {kKeeper, QStringLiteral("赵敏")});
    conn.execute(QStringLiteral("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangZG, KuFangLB, ChuKuFS, "
                                "JiJiaFS, QiYongBZ, ZhuXiaoBZ) VALUES (?, ?, ?, 0, 1, 2, 1, 0)"),
                 {kMainWarehouse, QStringLiteral("总仓库"), kKeeper});
    for (const Named &s : kSuppliers)
        conn.execute(QStringLiteral("INSERT INTO SR_Sys_Supplier (GongYingSBM, GongYingSMC) VALUES (?, ?)"),
                     {text(s.code), text(s.name)});
    for (const Category &c : kCategories)
        conn.execute(QStringLiteral("INSERT INTO SR_Sys_CheckItem (LeiBieBM, LeiBieMC, ShangJiBM, HeSuanJB) "
                                    "VALUES (?, ?, ?, ?)"),
                     {text(c.code), text(c.name), optionalText(c.parent),
                      c.parent ? QStringLiteral("2") : QStringLiteral("1")});
}

// An approved opening count of a warehouse; its lines become the stock's
// opening movements in the account books.
class OpeningCount {
public:
    // Writes the header at once, already approved (state 2), with the same user and time for
    // counting, entering and approving. The number joins PD, the date and the last three digits of
    // the warehouse, so counts of "00001" and "00002" on one day end in 001 and 002 and stay
    // apart.
    OpeningCount(db::Connection &conn, const QString &warehouse, const QDateTime &at)
        : m_conn(conn), m_warehouse(warehouse), m_at(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
          m_number(QStringLiteral("PD") + at.toString(QStringLiteral("yyyyMMdd")) + warehouse.right(3))
    {
        // The row is selected from the warehouse table to take over its keeper. If the warehouse
        // is not there, no header is inserted and no error is raised.
        m_conn.execute(QStringLiteral(
            "INSERT INTO SR_Tallybook (PanDianDH, KuFangBM, PanDianLB, KuFangZG, PanDianR, PanDianRQ, ShuoMing, "
            "ZhiDanR, ZhiDanRQ, ShenHeR, ShenHeRQ, DanJuZT, QiJianBM) "
            "SELECT ?, KuFangBM, 0, KuFangZG, ?, ?, ?, ?, ?, ?, ?, 2, ' ' FROM SR_Sys_StoreRoom WHERE KuFangBM = ?"),
            {m_number, kStockUser, m_at, QStringLiteral("开业期初库存"), kStockUser, m_at, kStockUser, m_at,
             m_warehouse});
    }

    // Writes the count line and its movement under the same number and line, so the two can be
    // matched. The book quantity is 0 and the counted one is the full stock, which makes the whole
    // quantity a receipt (direction 1). Batch and expiry may be null for goods kept without
    // batches.
    void addLine(const Goods &g, const QString &unit, const QVariant &batch, const QVariant &expiry, qint64 cost,
                 qint64 price, qint64 quantity)
    {
        // Raised before use, so lines count from 1 within each warehouse's count.
        ++m_line;
        m_conn.execute(QStringLiteral(
            "INSERT INTO SR_TallybookDetail (PanDianDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, XiaoQi, "
            "ChengBenDJ, LingShouDJ, ZhangMianShu, ShiJiShu) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
            {m_number, m_line, g.code, g.name, unit, batch, expiry, cost, price, quantity});
        m_conn.execute(QStringLiteral(
            "INSERT INTO SR_AccountSum (KuFangBM, QiJianBM, RQ, FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, "
            "ShangPinBM, ShangPinMC, DanWei, PiHao, ShuLiang, CBDJ, LingShouDJ) "
            "VALUES (?, ' ', ?, 1, 3, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {m_warehouse, m_at, m_number, m_line, g.code, g.name, unit, batch, quantity, cost, price});
    }

private:
    // Held by reference, so the connection must outlive the count.
    db::Connection &m_conn;
    QString m_warehouse;
    QString m_at;
    QString m_number;
    int m_line = 0;
};

// Expects the master data and the front desk's stock rows to be there. Both opening counts are
// created once, ahead of the loop, and collect the lines of all goods.
void insertGoodsAndStock(db::Connection &conn, const QDate &today)
{
    const QDateTime openedAt(today.addDays(-30), QTime(9, 0));
    OpeningCount front(conn, kFrontDeskWarehouse, openedAt);
    OpeningCount main(conn, kMainWarehouse, openedAt);
    // Runs on across all goods, so each batch gets a receipt number of its own.
    int receipt = 0;
    for (const Package &p : kPackages) {
        const Goods g = frontDeskGoods(conn, text(p.code));
        // The package size must be in stored form too before multiplying: a price of 8 (80000)
        // times 24 (240000) gives 192 (1920000).
        const qint64 size = decimalFromWhole(p.size);
        const qint64 packagePrice = decimalMultiply(g.price, size);
        conn.execute(QStringLiteral(
            "INSERT INTO SR_Sys_Article (ShangPinBM, ShangPinMC, DanWei, XiaoDanWei, BaoZhuang, LingShouDJ, "
            "PinYinMa, WuBiMa, ZiDingMa, LeiBieBM, MingXiLBBM) VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?)"),
            {g.code, g.name, text(p.unit), g.smallUnit, size, packagePrice, g.pinyin, g.code, text(p.category),
             text(p.detailCategory)});

        // The sales warehouse counts small units at the front desk's prices.
        conn.execute(QStringLiteral("UPDATE SR_Store SET ChengBenDJ = ?, LingShouDJ = ? "
                                    "WHERE KuFangBM = ? AND ShangPinBM = ?"),
                     {g.cost, g.price, kFrontDeskWarehouse, g.code});
        front.addLine(g, g.smallUnit, QVariant(), QVariant(), g.cost, g.price, g.frontStock);

        // The main warehouse counts packages in batches; its stock row holds
        // the batches' total and their average cost.
        qint64 total = 0;
        // Sum of quantity times cost. For goods 0101 this is 10 * 120 + 5 * 126 = 1830 over 15
        // packages, an average cost of 122.
        qint64 totalCost = 0;
        // The stock row starts at zero and gets its quantity and cost once the batches have been
        // added up.
        conn.execute(QStringLiteral("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) "
                                    "VALUES (?, ?, 0, 0, ?)"),
                     {kMainWarehouse, g.code, packagePrice});
        for (const Batch &b : kMainBatches) {
            // Compares the characters, as equal codes in the two tables need not share one
            // address.
            if (qstrcmp(b.goods, p.code) != 0)
                continue;
            const qint64 quantity = decimalFromWhole(b.packages);
            const qint64 cost = decimalFromText(text(b.cost));
            // Expiry counts from today rather than from the opening day, so the batches are still
            // in date when the demo is set up.
            const QString expiry = today.addDays(b.expiresInDays).toString(QStringLiteral("yyyy-MM-dd"));
            conn.execute(QStringLiteral(
                "INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, XiaoQi, ChengBenDJ, KuCunShu, RuKuRQ, RuKuXL) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {kMainWarehouse, g.code, text(b.number), expiry, cost, quantity,
                 openedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), ++receipt});
            main.addLine(g, text(p.unit), text(b.number), expiry, cost, packagePrice, quantity);
            total += quantity;
            totalCost += decimalMultiply(quantity, cost);
        }
        // Guards the division: goods without batches keep the zero quantity and cost of the row
        // above.
        if (total != 0)
            conn.execute(QStringLiteral("UPDATE SR_Store SET KuCunShu = ?, ChengBenDJ = ? "
                                        "WHERE KuFangBM = ? AND ShangPinBM = ?"),
                         {total, decimalDivide(totalCost, total), kMainWarehouse, g.code});
    }
}

} // namespace

// The order matters: the main warehouse must exist before its opening count is created.
void insertStockDemoData(db::Connection &conn, const QDate &today)
{
    insertMasterData(conn);
    insertGoodsAndStock(conn, today);
}

} // namespace patronvault
