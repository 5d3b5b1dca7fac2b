/*
 * Describes the master data files as data: which table each one fills, which columns it has, and
 * how a field of each column is checked. Small builder functions fill in the Column members that a
 * kind of column does not use, and tables() puts the results together once. The loading and export
 * code works from these descriptions alone, so a change to a column here changes header, checks
 * and SQL together.
 */
#include "MasterDataTables.h"

namespace patronvault::masterdata {

namespace {

// The values follow the member order of Column, as in the builders below; a member added in the
// middle would shift them.
Column code(const char *name, int width)
{
    return {name, Kind::Code, Blank::Refused, width, 0, 0, nullptr, nullptr};
}

// A blank gives NULL. With refTable and refColumn set, a code that is not blank must be found
// there after the load.
Column optionalCode(const char *name, int width, const char *refTable = nullptr, const char *refColumn = nullptr)
{
    return {name, Kind::Code, Blank::Null, width, 0, 0, refTable, refColumn};
}

Column name(const char *column, int width)
{
    return {column, Kind::Text, Blank::Refused, width, 0, 0, nullptr, nullptr};
}

Column optionalText(const char *column, int width)
{
    return {column, Kind::Text, Blank::Null, width, 0, 0, nullptr, nullptr};
}

// Both bounds are allowed values. The width stays 0, as it is read for codes and text only.
Column whole(const char *column, int min, int max, Blank blank)
{
    return {column, Kind::Whole, blank, 0, min, max, nullptr, nullptr};
}

// Takes Kind::Price or Kind::PackageSize. A blank is refused, so a price of zero has to be written
// out as 0.
Column decimal(const char *column, Kind kind)
{
    return {column, kind, Blank::Refused, 0, 0, 0, nullptr, nullptr};
}

// A blank flag means 0 unless the column says otherwise, as QiYongBZ does with 1.
Column flag(const char *column, Blank blank = Blank::Zero)
{
    return whole(column, 0, 1, blank);
}

} // namespace

const std::vector<Table> &tables()
{
    // The key columns must come first in each list: code-lists.csv has a key of two, ShangJiBM and
    // DaiMaBM. Built on the first call and unchanged afterwards, so pointers to its elements stay
    // valid.
    static const std::vector<Table> all = {
        {"users.csv", "SR_Sys_User", 1, {code("YongHuBM", 10), name("YongHuXM", 20), flag("ZhuXiaoBZ")}},
        {"warehouses.csv", "SR_Sys_StoreRoom", 1,
         {code("KuFangBM", 10), name("KuFangMC", 50), optionalCode("KuFangZG", 10, "SR_Sys_User", "YongHuBM"),
          whole("KuFangLB", 0, 1, Blank::Refused), flag("ChuKuFS"), whole("JiJiaFS", 0, 5, Blank::Zero),
          flag("QiYongBZ", Blank::One), flag("ZhuXiaoBZ")}},
        {"suppliers.csv", "SR_Sys_Supplier", 1, {code("GongYingSBM", 10), name("GongYingSMC", 50), flag("ZhuXiaoBZ")}},
        {"categories.csv", "SR_Sys_CheckItem", 1,
         {code("LeiBieBM", 10), name("LeiBieMC", 50), optionalCode("ShangJiBM", 10, "SR_Sys_CheckItem", "LeiBieBM"),
          optionalText("HeSuanJB", 10)}},
        {"goods.csv", "SR_Sys_Article", 1,
         {code("ShangPinBM", 10), name("ShangPinMC", 50), name("DanWei", 10), name("XiaoDanWei", 10),
          decimal("BaoZhuang", Kind::PackageSize), decimal("LingShouDJ", Kind::Price),
          optionalText("PinYinMa", 20), optionalText("WuBiMa", 20), optionalText("ZiDingMa", 20),
          optionalCode("LeiBieBM", 10, "SR_Sys_CheckItem", "LeiBieBM"),
          optionalCode("MingXiLBBM", 10, "SR_Sys_CheckItem", "LeiBieBM"), flag("ZhuXiaoBZ")}},
        {"code-lists.csv", "SR_Sys_PubCode", 2,
         {whole("ShangJiBM", 0, 9999, Blank::Refused), code("DaiMaBM", 10), name("DaiMaMC", 50), flag("ZhuXiaoBZ")}},
        {"switches.csv", "SR_Sys_Config", 1, {code("CanShuBM", 10), optionalText("CanShuZhi", 50)}},
    };
    return all;
}

// The comparison is exact, so "Goods.csv" finds nothing. Callers may compare the returned
// pointers, since the same name gives the same address.
const Table *tableOfFile(const QString &fileName)
{
    for (const Table &t : tables()) {
        if (fileName == QLatin1String(t.file))
            return &t;
    }
    return nullptr;
}

} // namespace patronvault::masterdata
