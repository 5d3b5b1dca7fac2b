/*
 * Runs SQL against the stock tables and views and compares the rows with expected lists. Decimal
 * columns hold ten-thousandths as integers, so inputs pass through d() and results through
 * readable(), which turns the integers back into text and makes NULLs comparable. The StockSchema
 * tests add bills, stock-take lines or goods to the demo data and then read the views built on
 * them. The upgrade test starts from an empty database instead and migrates it in two steps, with
 * a row inserted in between.
 */
#include "DemoDatabase.h"
#include "patronvault/Schema.h"
#include "patronvault/StockDecimal.h"
#include "db/DbError.h"

using namespace patronvault;

namespace {

// Gives the integer a decimal column stores, for binding as a parameter: d("12.5") is 125000. The
// text itself could not be bound, as the columns refuse it.
qint64 d(const char *text)
{
    return decimalFromText(QString::fromLatin1(text));
}

// A row with every NULL as QVariant() and, when decimals is set, every
// integer as decimal text.
QVariantList readable(QVariantList row, bool decimals = true)
{
    // A NULL can arrive as a null QVariant that still has a type, and that does not compare equal
    // to QVariant(). The LongLong branch cannot tell a decimal from a plain integer: 1200000
    // becomes "120", but a count of 1 would become "0.0001", so such queries need decimals = false
    // or no readable() at all.
    for (QVariant &v : row) {
        if (v.isNull())
            v = QVariant();
        else if (decimals && v.typeId() == QMetaType::LongLong)
            v = decimalToText(v.toLongLong());
    }
    return row;
}

// Works on its own copy of the rows; the call inside resolves to the overload for a single row.
QList<QVariantList> readable(QList<QVariantList> rows, bool decimals = true)
{
    for (QVariantList &row : rows)
        row = readable(row, decimals);
    return rows;
}

} // namespace

// The demo database: warehouses "00001" (sales, plain, one cost per goods)
// and "00002" (main, batches, costs per batch), user "1" and keeper "2".
class StockSchema : public DemoDatabaseTest {
protected:
    // Inserts the bill head only, without lines. ChuKuR is "1" and ZhiDanR is "2", so a view that
    // mixes up the two people shows the wrong name. The type and state are codes from lists 10 and
    // 11, and whether counterpart is a supplier or a warehouse depends on the type and the issuing
    // warehouse.
    void addExport(const QString &number, const QString &warehouse, int type, const QVariant &counterpart,
                   int state = 0)
    {
        conn.execute("INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, RuKuDW, ChuKuR, ChuKuRQ, ZhiDanR, ZhiDanRQ, "
                     "DanJuZT) VALUES (?, ?, ?, ?, '1', '2024-05-02 10:00:00', '2', '2024-05-02 10:05:00', ?)",
                     {number, warehouse, type, counterpart, state});
    }

    // Here the people are the other way round: "2" is YanShouR and "1" is ZhiDanR. The state is
    // left to the column's default, which the import view has to show as 正常.
    void addImport(const QString &number, const QString &warehouse, int type, const QVariant &counterpart)
    {
        conn.execute("INSERT INTO SR_Import (RuKuDH, KuFangBM, RuKuLB, ChuKuDW, YanShouR, ZhiDanR, ZhiDanRQ) "
                     "VALUES (?, ?, ?, ?, '2', '1', '2024-05-02 10:05:00')",
                     {number, warehouse, type, counterpart});
    }
};

TEST_F(StockSchema, EveryNamedTableAndViewAnswers)
{
    const char *objects[] = {
        "SR_Sys_Config", "SR_Sys_PubCode", "SR_Sys_StoreRoom", "SR_Sys_Supplier", "SR_Store", "SR_StoreBatch",
        "SR_Export", "SR_ExportDetail", "SR_ExportDetailBatch", "SR_Import", "SR_ImportDetail", "SR_Tallybook",
        "SR_TallybookDetail", "SR_Request", "SR_RequestDetail", "SR_PurchasePlan", "SR_PurchasePlanDetail",
        "SR_AccountSum", "v_SR_Sys_StoreRoom", "v_SR_Sys_User", "v_SR_Sys_Article", "v_SR_Sys_CheckItem",
        "v_SR_Store", "v_SR_StoreBatch", "v_SR_Export", "v_SR_ExportDetail", "v_SR_ExportDetailBatch",
        "v_SR_Import", "v_SR_ImportDetail", "v_SR_Tallybook", "v_SR_TallybookDetail", "v_SR_Request",
        "v_SR_PurchasePlan", "v_SR_LinesbookExport", "v_SR_LinesbookImport"};
    // Failures are reported with the object's name and the loop goes on, so one run shows every
    // broken table or view.
    for (const char *name : objects) {
        QSqlQuery query(conn.database());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(name))))
            << name << ": " << query.lastError().text().toStdString();
        // SQLite computes rows while they are fetched, so an error inside a view's expression may
        // appear only after exec() has succeeded. Reading to the end brings it out, and
        // lastError() is therefore looked at a second time.
        while (query.next()) {
        }
        EXPECT_FALSE(query.lastError().isValid()) << name << ": " << query.lastError().text().toStdString();
    }
}

TEST_F(StockSchema, CodeListsSwitchesAndTheFrontDesksWarehouseAndUser)
{
    // Each list number is paired with its codes and names in one flat list, code before name. The
    // comparison is ordered, so the rows have to arrive in code order as well.
    const QList<QPair<int, QStringList>> lists = {
        {8, {"0", "直接入库", "1", "采购入库", "2", "领用入库", "3", "调拨入库", "4", "退货入库"}},
        {9, {"0", "正常", "1", "作废", "2", "已审核"}},
        {10, {"0", "领用出库", "1", "调拨出库", "2", "其他出库", "3", "销售出库", "4", "报损出库", "5", "退货出库"}},
        {11, {"0", "正常", "1", "作废", "2", "已审核", "3", "已执行"}},
        {12, {"0", "期初盘点", "1", "期间盘点", "2", "期末盘点"}},
        {13, {"0", "正常", "1", "作废", "2", "已审核"}},
    };
    for (const auto &[list, expected] : lists) {
        QStringList codes;
        for (const QVariantList &row :
             rows(QStringLiteral("select DaiMaBM, DaiMaMC from SR_Sys_PubCode where ShangJiBM = %1 and ZhuXiaoBZ =0 ")
                      .arg(list)))
            codes << row.at(0).toString() << row.at(1).toString();
        EXPECT_EQ(codes, expected) << list;
    }
    EXPECT_EQ(rows("select CanShuBM, CanShuZhi from SR_Sys_Config order by CanShuBM"),
              (QList<QVariantList>{{"00005", "0"}, {"00006", "0"}}));

    EXPECT_EQ(rows("select KuFangBM, KuFangMC, KuFangZG, KuFangZGMC, KuFangLB, ChuKuFS, JiJiaFS from "
                   "v_SR_Sys_StoreRoom where KuFangBM = ? and ZhuXiaoBZ = 0 and QiYongBZ = 1",
                   {kFrontDeskWarehouse}),
              (QList<QVariantList>{{"00001", "吧台", "1", "系统管理员", 1, 0, 1}}));
    EXPECT_EQ(rows("select YongHuBM, YongHuXM from v_SR_Sys_User where YongHuBM = ? and ZhuXiaoBZ = 0", {"1"}),
              (QList<QVariantList>{{"1", "系统管理员"}}));
}

TEST_F(StockSchema, DecimalColumnsTakeOnlyStoredIntegers)
{
    // A double, text with a fraction and text that is no number: none of them may end up in an
    // integer column.
    const QVariant values[] = {1.5, QStringLiteral("12.5"), QStringLiteral("abc")};
    for (const QVariant &v : values)
        EXPECT_THROW(conn.execute("UPDATE SR_Store SET KuCunShu = ? WHERE KuFangBM = '00001' AND ShangPinBM = '0101'",
                                  {v}),
                     db::DbError)
            << v.toString().toStdString();
    // Text that holds a whole number is accepted, but it must come back as the integer 125000,
    // that is 12.5, and not as text.
    conn.execute("UPDATE SR_Store SET KuCunShu = ? WHERE KuFangBM = '00001' AND ShangPinBM = '0101'", {"125000"});
    EXPECT_EQ(conn.scalar("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = '0101'"),
              QVariant::fromValue(qlonglong(125000)));
    // A package size is a whole number above 0.
    for (const char *size : {"0", "-12", "12.5"})
        EXPECT_THROW(conn.execute("UPDATE SR_Sys_Article SET BaoZhuang = ? WHERE ShangPinBM = '0101'", {d(size)}),
                     db::DbError)
            << size;
}

TEST_F(StockSchema, CodesCompareWithoutRegardToCase)
{
    // This key has 13 characters, the longest the column takes: the same key with one more digit
    // is refused below.
    addExport("CK20240502001", "00001", 4, QVariant());
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM v_SR_Export WHERE ChuKuDH = 'ck20240502001'").toInt(), 1);
    // Differs from the stored key by case alone, so it must collide with it as a duplicate.
    EXPECT_THROW(addExport("ck20240502001", "00001", 4, QVariant()), db::DbError);
    EXPECT_THROW(addExport("CK202405020011", "00001", 4, QVariant()), db::DbError) << "14 characters";
}

TEST_F(StockSchema, BillViewsNameTheCounterpartByWarehouseKindAndType)
{
    // A supplier whose code is also a warehouse code.
    conn.execute("INSERT INTO SR_Sys_Supplier (GongYingSBM, GongYingSMC) VALUES ('00001', '同码供应商')");
    // CK1 and CK3 have the same warehouse and the same counterpart code "00001", yet CK1 must show
    // the supplier 同码供应商 and CK3 the warehouse 吧台. The type alone does not decide it either: CK1
    // and CK2 are both of type 5, and CK2 names a warehouse. The view has to look at both the type
    // and the kind of the issuing warehouse.
    addExport("CK1", "00002", 5, "00001");   // main warehouse returns to a supplier
    addExport("CK2", "00001", 5, "00002");   // sales warehouse returns to the main warehouse
    addExport("CK3", "00002", 0, "00001");   // requisition issue to the sales warehouse
    addExport("CK4", "00001", 4, QVariant()); // loss
    // An empty counterpart must give a NULL name, just as the NULL of CK4 does. State 3 tests the
    // last code of list 11.
    addExport("CK5", "00001", 2, "", 3);
    // KuFangZGMC is NULL even for "00001", although v_SR_Sys_StoreRoom names a person there, since
    // addExport sets none on the bill.
    EXPECT_EQ(readable(rows("SELECT ChuKuDH, KuFangMC, ChuKuLBMC, RuKuDWMC, ChuKuRMC, ZhiDanRMC, KuFangZGMC, "
                            "ShenHeRMC, DanJuZTMC, QiJianMC FROM v_SR_Export ORDER BY ChuKuDH")),
              (QList<QVariantList>{
                  {"CK1", "总仓库", "退货出库", "同码供应商", "系统管理员", "赵敏", QVariant(), QVariant(), "正常", "当前期间"},
                  {"CK2", "吧台", "退货出库", "总仓库", "系统管理员", "赵敏", QVariant(), QVariant(), "正常", "当前期间"},
                  {"CK3", "总仓库", "领用出库", "吧台", "系统管理员", "赵敏", QVariant(), QVariant(), "正常", "当前期间"},
                  {"CK4", "吧台", "报损出库", QVariant(), "系统管理员", "赵敏", QVariant(), QVariant(), "正常", "当前期间"},
                  {"CK5", "吧台", "其他出库", QVariant(), "系统管理员", "赵敏", QVariant(), QVariant(), "已执行",
                   "当前期间"}}));

    // RK2 and RK5 form the colliding pair on this side: both carry "00001" in warehouse "00002",
    // but type 4 means the warehouse and type 1 the supplier.
    addImport("RK1", "00002", 0, "001");     // main: direct stock-in from a supplier
    addImport("RK2", "00002", 4, "00001");   // main: return from the sales warehouse
    addImport("RK3", "00001", 2, "00002");   // sales: requisition from the main warehouse
    addImport("RK4", "00001", 0, "");        // sales: direct stock-in, no counterpart
    addImport("RK5", "00002", 1, "00001");   // main: purchase from the supplier "00001"
    EXPECT_EQ(readable(rows("SELECT RuKuDH, RuKuLBMC, ChuKuDWMC, YanShouRMC, DanJuZTMC FROM v_SR_Import "
                            "ORDER BY RuKuDH")),
              (QList<QVariantList>{{"RK1", "直接入库", "华东酒水批发公司", "赵敏", "正常"},
                                   {"RK2", "退货入库", "吧台", "赵敏", "正常"},
                                   {"RK3", "领用入库", "总仓库", "赵敏", "正常"},
                                   {"RK4", "直接入库", QVariant(), "赵敏", "正常"},
                                   {"RK5", "采购入库", "同码供应商", "赵敏", "正常"}}));

    // A movement of each bill names the bill's type and counterpart as the bill views do.
    conn.execute("INSERT INTO SR_AccountSum (KuFangBM, RQ, FangXiang, DanJuLB, YeWuLB, DanJuHM, ShangPinBM, ShuLiang) "
                 "SELECT KuFangBM, '2024-05-02 11:00:00', 0, 2, ChuKuLB, ChuKuDH, '0101', 10000 FROM SR_Export");
    // Receipts are booked with FangXiang 1 and DanJuLB 1, the issues above with 0 and 2. YeWuLB
    // takes over the bill's own type, and DanJuHM is the link back to the bill, as the movement
    // row itself stores no counterpart.
    conn.execute("INSERT INTO SR_AccountSum (KuFangBM, RQ, FangXiang, DanJuLB, YeWuLB, DanJuHM, ShangPinBM, ShuLiang) "
                 "SELECT KuFangBM, '2024-05-02 11:00:00', 1, 1, RuKuLB, RuKuDH, '0101', 10000 FROM SR_Import");
    // The filter on DanJuLB leaves out movements that belong to neither bill table. Both sides are
    // sorted by bill number, so the rows line up one to one.
    EXPECT_EQ(readable(rows("SELECT DanJuHM, LBMC, ChuRuKuDW FROM v_SR_AccountMovement WHERE DanJuLB IN (1, 2) ORDER BY DanJuHM")),
              readable(rows("SELECT ChuKuDH, ChuKuLBMC, RuKuDWMC FROM v_SR_Export UNION ALL "
                            "SELECT RuKuDH, RuKuLBMC, ChuKuDWMC FROM v_SR_Import ORDER BY 1")));
}

TEST_F(StockSchema, StockLevelsInTheWarehousesUnitWithExactAmounts)
{
    // The same goods is kept in two units. Warehouse "00001" counts 瓶: 120 at cost 6 is 720 and at
    // retail price 15 is 1800. Warehouse "00002" counts 箱: 15 at retail price 360 is 5400.
    const auto levels = rows("SELECT KuFangBM, ShangPinMC, DanWei, ChengBenDJ, LingShouDJ, KuCunShu, ChengBenJE, "
                             "LingShouJE, LeiBieBM, MingXiLBBM, PinYinMa FROM v_SR_Store WHERE ShangPinBM = '0101' "
                             "ORDER BY KuFangBM");
    // A fatal assertion, because at() below must not be called with an index outside the list.
    ASSERT_EQ(levels.size(), 2);
    EXPECT_EQ(readable(levels.at(0)),
              (QVariantList{"00001", "青岛啤酒", "瓶", "6", "15", "120", "720", "1800", "01", "0101", "QDPJ"}));
    // Batches 10 x 120 and 5 x 126.
    EXPECT_EQ(readable(levels.at(1)),
              (QVariantList{"00002", "青岛啤酒", "箱", "122", "360", "15", "1830", "5400", "01", "0101", "QDPJ"}));
    EXPECT_EQ(readable(rows("SELECT PiHao, KuCunShu, ChengBenJE FROM v_SR_StoreBatch WHERE KuFangBM = ? "
                            "AND ShangPinBM = ? ORDER BY RuKuXL",
                            {"00002", "0101"})),
              (QList<QVariantList>{{"QD001", "10", "1200"}, {"QD002", "5", "630"}}));
}

TEST_F(StockSchema, BatchStockAndTheAccountBooksAddUpToTheStockLevels)
{
    // These queries select the rows that break a rule, so an empty result is a pass. The sums run
    // over stored integers, which lets <> compare them without a tolerance.
    EXPECT_EQ(rows("SELECT s.ShangPinBM FROM SR_Store s WHERE s.KuFangBM = '00002' AND s.KuCunShu <> "
                   "(SELECT sum(b.KuCunShu) FROM SR_StoreBatch b WHERE b.KuFangBM = s.KuFangBM "
                   "AND b.ShangPinBM = s.ShangPinBM)"),
              QList<QVariantList>{});
    // Movements with FangXiang 1 add to the stock and the others take from it. coalesce makes
    // goods without a movement count as 0; otherwise the comparison with NULL would drop the row
    // and unbooked stock would go unnoticed.
    EXPECT_EQ(rows("SELECT s.KuFangBM, s.ShangPinBM FROM SR_Store s WHERE s.KuCunShu <> coalesce("
                   "(SELECT sum(CASE j.FangXiang WHEN 1 THEN j.ShuLiang ELSE -j.ShuLiang END) FROM SR_AccountSum j "
                   "WHERE j.KuFangBM = s.KuFangBM AND j.ShangPinBM = s.ShangPinBM), 0)"),
              QList<QVariantList>{});
    // Every goods the front desk stocks is a stock goods item of a detail category.
    EXPECT_EQ(rows("SELECT s.ShangPinBM FROM SR_Store s LEFT JOIN v_SR_Sys_Article a ON a.ShangPinBM = s.ShangPinBM "
                   "LEFT JOIN v_SR_Sys_CheckItem c ON c.LeiBieBM = a.MingXiLBBM "
                   "WHERE a.ShangPinBM IS NULL OR c.ShangJiBM IS NOT a.LeiBieBM"),
              QList<QVariantList>{});
}

TEST_F(StockSchema, CategoryTreeHasTwoLevels)
{
    // coalesce lets one query serve both levels: an empty parameter finds the top categories,
    // whose ShangJiBM is NULL.
    const QString children =
        "select LeiBieBM, LeiBieMC, ShangJiBM, HeSuanJB from v_SR_Sys_CheckItem where coalesce(ShangJiBM, '') = ? "
        "order by LeiBieBM";
    EXPECT_EQ(readable(rows(children, {""})),
              (QList<QVariantList>{{"01", "酒水饮料", QVariant(), "1"}, {"02", "烟草", QVariant(), "1"}}));
    EXPECT_EQ(rows(children, {"01"}),
              (QList<QVariantList>{{"0101", "啤酒", "01", "2"}, {"0102", "饮料", "01", "2"}}));
    // A detail category has no children, which ends the tree at the second level.
    EXPECT_EQ(rows(children, {"0101"}), QList<QVariantList>{});
}

TEST_F(StockSchema, LineViewsComputeAmountsExactly)
{
    conn.execute("INSERT INTO SR_Tallybook (PanDianDH, KuFangBM, PanDianLB, ZhiDanR, ZhiDanRQ) "
                 "VALUES ('PD1', '00001', 1, '1', '2024-05-02 10:00:00')");
    conn.execute("INSERT INTO SR_TallybookDetail (PanDianDH, MingXiXL, ShangPinBM, ShangPinMC, ChengBenDJ, "
                 "LingShouDJ, ZhangMianShu, ShiJiShu) VALUES ('PD1', 1, '0101', '青岛啤酒', ?, ?, ?, ?)",
                 {d("1.005"), d("2.5"), d("12"), d("10.5")});
    // Amounts are rounded to two decimals: 1.005 x 12 = 12.06, and 1.005 x 10.5 = 10.5525 becomes
    // 10.55. The differences are counted minus booked, 10.55 - 12.06 = -1.51 and 26.25 - 30 =
    // -3.75, so a shortage is negative.
    EXPECT_EQ(readable(rows("SELECT ZhangMianCBJE, ShiJiCBJE, ZhangMianLSJE, ShiJiLSJE, ChengBenYKJE, LingShouYKJE "
                            "FROM v_SR_TallybookDetail WHERE PanDianDH = 'PD1'")
                           .value(0)),
              (QVariantList{"12.06", "10.55", "30", "26.25", "-1.51", "-3.75"}));

    addExport("CK1", "00002", 4, QVariant());
    conn.execute("INSERT INTO SR_ExportDetailBatch (ChuKuDH, MingXiXL, PiCiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, "
                 "CanKaoCBDJ, ChuKuCBDJ, LingShouDJ, ShuLiang) VALUES ('CK1', 1, 1, '0101', '青岛啤酒', '箱', 'QD001', "
                 "?, ?, ?, ?)",
                 {d("121.6667"), d("1.005"), d("360"), d("3")});
    // 1.005 x 3 = 3.015 lies exactly on the half and must go up to 3.02; in binary floating point
    // 1.005 is slightly too small and the result would be 3.01. 121.6667 x 3 = 365.0001 becomes
    // 365.
    EXPECT_EQ(readable(rows("SELECT CanKaoCBJE, ChuKuCBJE, LingShouJE FROM v_SR_ExportDetailBatch").value(0)),
              (QVariantList{"365", "3.02", "1080"}));
}

TEST_F(StockSchema, UnitConversionsOfTheLookupsRoundHalfAwayFromZero)
{
    // The numbers are chosen for their remainders. 20.05 / 15 = 1.33666... is kept to four
    // decimals as 1.3367. 37.5 / 15 is exactly 2.5, which at scale 0 must become 3, where rounding
    // half to even would give 2.
    conn.execute("INSERT INTO SR_Sys_Article (ShangPinBM, ShangPinMC, DanWei, XiaoDanWei, BaoZhuang, LingShouDJ) "
                 "VALUES ('9001', '测试', '箱', '瓶', ?, ?)",
                 {d("15"), d("20.05")});
    // retail price per small unit, and 30 small units as packages
    EXPECT_EQ(readable(rows("SELECT dec_div(LingShouDJ, BaoZhuang), dec_div(?, BaoZhuang, 0), "
                            "dec_mul(?, BaoZhuang) FROM v_SR_Sys_Article WHERE ShangPinBM = '9001'",
                            {d("37.5"), d("3")})
                           .value(0)),
              (QVariantList{"1.3367", "3", "45"}));
}

TEST_F(StockSchema, MovementViewsNameTypeAndCounterpart)
{
    // The movement inserted next has no counterpart column, so the name 吧台 in the view can come
    // only through this bill, found by its number CK1.
    addExport("CK1", "00002", 0, "00001", 2);
    conn.execute("INSERT INTO SR_AccountSum (KuFangBM, RQ, FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, ShangPinBM, "
                 "ShangPinMC, DanWei, PiHao, ShuLiang, CBDJ, LingShouDJ) "
                 "VALUES ('00002', '2024-05-02 11:00:00', 0, 2, 0, 'CK1', 1, '0101', '青岛啤酒', '箱', 'QD001', ?, ?, ?)",
                 {d("2"), d("120"), d("360")});
    // The bounds are plain dates: as text, "2024-05-02 11:00:00" sorts after "2024-05-02" and
    // before "2024-05-03", so the half-open range covers the whole day.
    EXPECT_EQ(readable(rows("SELECT RQ, ShangPinBM, ShangPinMC, LBMC, ChuRuKuDW, PiHao, DanWei, ShuLiang, CBDJ, "
                            "LingShouDJ FROM v_SR_LinesbookExport WHERE KuFangBM = ? AND RQ >= ? AND RQ < ?",
                            {"00002", "2024-05-02", "2024-05-03"})
                           .value(0)),
              (QVariantList{"2024-05-02 11:00:00", "0101", "青岛啤酒", "领用出库", "吧台", "QD001", "箱", "2", "120",
                            "360"}));
    // The opening stock of the demo data was booked as a receipt, so it appears among the imports,
    // with a type name but no counterpart.
    const auto opening = rows("SELECT LBMC, ChuRuKuDW, ShuLiang FROM v_SR_LinesbookImport WHERE KuFangBM = '00001' "
                              "AND ShangPinBM = '0101'");
    ASSERT_EQ(opening.size(), 1);
    EXPECT_EQ(readable(opening.at(0)), (QVariantList{"期初盘点", QVariant(), "120"}));
    // Being the counterpart of CK1 is not enough: the issue is listed under the issuing warehouse
    // "00002" alone.
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM v_SR_LinesbookExport WHERE KuFangBM = '00001'").toInt(), 0);
}

// A database of the front desk before the stock schema keeps its stock.
class StockSchemaUpgrade : public PatronvaultDatabaseTest {};

TEST_F(StockSchemaUpgrade, KeepsTheStockLevelsOfTheFrontDesk)
{
    // startWithSchema stays false in this fixture, so SetUp leaves the database empty and the
    // migration can stop at version 3. The row then goes into the older table, and the second
    // call, without a version, carries it on to the current schema.
    migrate(conn, 3);
    conn.execute("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu) VALUES ('00001', '0101', 1200000)");
    migrate(conn);
    // The quantity must survive unchanged, 1200000 being 120. The row was written without prices
    // and ends up with a cost price of 0 and a NULL retail price.
    EXPECT_EQ(readable(rows("SELECT KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ FROM SR_Store")),
              (QList<QVariantList>{{"00001", "0101", "120", "0", QVariant()}}));
    // Finds the row by its key again and makes sure that the migration has not doubled it.
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_Store WHERE ShangPinBM = '0101' AND KuFangBM = '00001'").toInt(),
              1);
}
