#include "KillProcedures.h"
#include "FrontDeskCalls.h"
#include "Ledgers.h"
#include "StockApprovals.h"
#include "StockBillWriter.h"
#include "db/Connection.h"
#include "patronvault/Backup.h"
#include "Venue.h"
#include <QDir>

namespace killcampaign {

namespace {

constexpr qint64 kStartPoints = 1000000;

QString backupFolder(const KillContext &ctx)
{
    return QDir(ctx.folder).filePath(QStringLiteral("dbbackup"));
}

// The number of the newest backup under its final name ("patronvault-<n>";
// a file being written carries a suffix after a dot); 0 when there is none.
int newestBackup(const KillContext &ctx)
{
    int newest = 0;
    for (const QString &name : QDir(backupFolder(ctx)).entryList({QStringLiteral("patronvault-*")}, QDir::Files)) {
        bool number = false;
        const int n = name.mid(12).toInt(&number);
        if (number)
            newest = qMax(newest, n);
    }
    return newest;
}

QString backupFile(const KillContext &ctx, int n)
{
    return QDir(backupFolder(ctx)).filePath(QStringLiteral("patronvault-%1").arg(n));
}

void fundCard(KillContext &ctx)
{
    recharge(ctx.conn, 100000);
}

} // namespace

const std::vector<KillProcedure> &killProcedures()
{
    static const std::vector<KillProcedure> table = {
        {QStringLiteral("settlement"),
         [](KillContext &ctx) {
             fundCard(ctx);
             stockUpBeer(ctx.conn);
         },
         [](KillContext &ctx, int i) { sellBeer(ctx.conn, i % 2 == 1); }, {}},
        {QStringLiteral("recharge"), {}, [](KillContext &ctx, int) { recharge(ctx.conn, 100); }, {}},
        {QStringLiteral("card-issue"), {},
         [](KillContext &ctx, int) {
             const qint64 last = ctx.conn
                                     .scalar(QStringLiteral("SELECT COALESCE(MAX(会员卡编号), '299999') FROM T_会员卡信息 "
                                                            "WHERE 会员卡编号 LIKE '3_____'"))
                                     .toString()
                                     .toLongLong();
             issueCard(ctx.conn, QString::number(last + 1));
         },
         [](KillContext &ctx) {
             return offenders(ctx.conn, QStringLiteral("card without its member record"),
                              QStringLiteral("SELECT c.会员卡编号 FROM T_会员卡信息 c WHERE NOT EXISTS "
                                             "(SELECT 1 FROM T_会员档案 m WHERE m.会员卡编号 = c.会员卡编号)"));
         }},
        {QStringLiteral("quick-deduction"), fundCard, [](KillContext &ctx, int) { deduct(ctx.conn, 1); }, {}},
        {QStringLiteral("points-exchange"),
         [](KillContext &ctx) {
             ctx.conn.execute(QStringLiteral("UPDATE T_会员卡信息 SET 积分 = ? WHERE 会员卡编号 = ?"), {kStartPoints, kCard});
         },
         [](KillContext &ctx, int) { exchangePoint(ctx.conn); },
         [](KillContext &ctx) {
             // Each exchange takes one point and logs itself, or neither.
             return offenders(ctx.conn, QStringLiteral("points off the exchanges logged"),
                              QStringLiteral("SELECT c.积分 FROM T_会员卡信息 c WHERE c.会员卡编号 = '%1' AND c.积分 + "
                                             "(SELECT COUNT(*) FROM operator_log WHERE oper_type = '积分兑换') <> %2")
                                  .arg(kCard)
                                  .arg(kStartPoints));
         }},
        {QStringLiteral("daily-closing"), [](KillContext &ctx) { stockUpBeer(ctx.conn); },
         [](KillContext &ctx, int) {
             sellBeer(ctx.conn, false);
             orderBeer(ctx.conn, openBill(ctx.conn)); // a sale still running carries over
             closeDay(ctx.conn);
         },
         {}},
        {QStringLiteral("stock-bill-save"), {},
         [](KillContext &ctx, int) {
             if (!ctx.stockWriter)
                 ctx.stockWriter = std::make_shared<StockBillWriter>(QDir(ctx.folder).filePath(QStringLiteral("stock")),
                                                                     ctx.connectionString);
             ctx.stockWriter->saveNewBill();
         },
         [](KillContext &ctx) {
             return offenders(ctx.conn, QStringLiteral("stock bill without lines"),
                              QStringLiteral("SELECT b.PanDianDH FROM SR_Tallybook b WHERE NOT EXISTS "
                                             "(SELECT 1 FROM SR_TallybookDetail d WHERE d.PanDianDH = b.PanDianDH)"))
                  + offenders(ctx.conn, QStringLiteral("stock bill line without its bill"),
                              QStringLiteral("SELECT d.PanDianDH FROM SR_TallybookDetail d WHERE NOT EXISTS "
                                             "(SELECT 1 FROM SR_Tallybook b WHERE b.PanDianDH = d.PanDianDH)"));
         }},
        {QStringLiteral("stock-in-approval"), {},
         [](KillContext &ctx, int i) { approveNewImport(ctx.conn, i); },
         [](KillContext &ctx) { return importFaults(ctx.conn); }},
        {QStringLiteral("stock-out-approval"), [](KillContext &ctx) { stockUpForIssues(ctx.conn); },
         [](KillContext &ctx, int i) { approveNewExport(ctx.conn, i); },
         [](KillContext &ctx) { return exportFaults(ctx.conn); }},
        {QStringLiteral("stock-take-approval"), {},
         [](KillContext &ctx, int i) { approveNewTallybook(ctx.conn, i); },
         [](KillContext &ctx) { return tallybookFaults(ctx.conn); }},
        {QStringLiteral("backup"),
         [](KillContext &ctx) { QDir().mkpath(backupFolder(ctx)); },
         [](KillContext &ctx, int) { patronvault::backupDatabase(ctx.conn, backupFile(ctx, newestBackup(ctx) + 1)); },
         [](KillContext &ctx) {
             // A killed backup leaves at most its part file; the newest one under its name is whole.
             const int newest = newestBackup(ctx);
             if (newest == 0)
                 return QStringList();
             try {
                 patronvault::checkBackupFile(ctx.conn, backupFile(ctx, newest));
             } catch (const db::DbError &e) {
                 return QStringList{QStringLiteral("unusable backup %1: %2").arg(newest).arg(e.message())};
             }
             return QStringList();
         }},
    };
    return table;
}

const KillProcedure *findKillProcedure(const QString &name)
{
    for (const KillProcedure &p : killProcedures()) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

} // namespace killcampaign
