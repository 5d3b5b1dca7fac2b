#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace db {
class Connection;
}

namespace patronvault {

// The stock master data that no program writes: warehouses, stock users,
// suppliers, goods categories, goods (units, package size, retail price),
// the public code lists and the stock switches, kept as plain UTF-8 CSV files
// with a header row of column names, one file per table:
//
//   users.csv        SR_Sys_User        YongHuBM,YongHuXM,ZhuXiaoBZ
//   warehouses.csv   SR_Sys_StoreRoom   KuFangBM,KuFangMC,KuFangZG,KuFangLB,ChuKuFS,JiJiaFS,QiYongBZ,ZhuXiaoBZ
//   suppliers.csv    SR_Sys_Supplier    GongYingSBM,GongYingSMC,ZhuXiaoBZ
//   categories.csv   SR_Sys_CheckItem   LeiBieBM,LeiBieMC,ShangJiBM,HeSuanJB
//   goods.csv        SR_Sys_Article     ShangPinBM,ShangPinMC,DanWei,XiaoDanWei,BaoZhuang,LingShouDJ,
//                                       PinYinMa,WuBiMa,ZiDingMa,LeiBieBM,MingXiLBBM,ZhuXiaoBZ
//   code-lists.csv   SR_Sys_PubCode     ShangJiBM,DaiMaBM,DaiMaMC,ZhuXiaoBZ
//   switches.csv     SR_Sys_Config      CanShuBM,CanShuZhi
//
// Decimals are written as in "12.5" (the package size BaoZhuang a whole
// number above 0, the retail price LingShouDJ per package); flags are 0 or 1.
class MasterDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file names above, in load order.
QStringList masterDataFiles();

// Loads the given CSV files (each named as above) into the database in one
// transaction: a row whose key is there already is updated, any other is
// added; nothing is deleted. Every row is checked first (columns, encoding,
// codes and their widths, duplicate keys, blank units, package sizes,
// prices, flags and the codes they name); the first fault throws
// MasterDataError "FILE, line N, column NAME: why" and nothing of any file is
// stored. Returns the number of rows loaded.
int loadMasterData(db::Connection &conn, const QStringList &files);

// The rows of one table (by its file name) as the CSV text it is loaded from,
// header first, in code order.
QByteArray masterDataCsv(db::Connection &conn, const QString &fileName);

} // namespace patronvault
