/*
 * Builds the table of procedures the kill campaign runs, each with its preparation, one repeatable
 * call, extra rules to check and a way to find a finished call in the books. Setup runs before the
 * first kill; the run functions then loop in worker processes that get killed, while check and
 * booked look at the database and folder afterwards. Since a killed worker loses its memory, the
 * run functions take their next number from the database, the backup folder or the procedure
 * called. A call returns either a name for booked to look up or an empty text, for which the entry
 * has a counted statement.
 */
#include "KillProcedures.h"
#include "FrontDeskCalls.h"
#include "Ledgers.h"
#include "StockApprovals.h"
#include "StockBillWriter.h"
#include "db/Connection.h"
#include "patronvault/Backup.h"
#include "Venue.h"
#include <QDir>
#include <QFileInfo>

namespace killcampaign {

namespace {

// The points the card starts with. Each exchange takes one, so this must exceed the number of
// exchanges in a whole campaign.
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
        // "patronvault-" is 12 characters long, so the rest must be a pure number: patronvault-7
        // gives 7, while a name with a dot suffix fails toInt and is skipped. Comparing numbers
        // rather than names puts 10 above 9.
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
    // Enough for long runs: 100000 alone covers 6666 card sales at 15, or 100000 deductions of 1.
    recharge(ctx.conn, 100000);
}

// booked by a statement with the name as its one parameter: its first value is nonzero.
std::function<bool(KillContext &, const QString &)> inBooks(const QString &statement)
{
    // The statement is captured by value, because the function lives on in the static table after
    // this call's argument is gone.
    return [statement](KillContext &ctx, const QString &name) { return ctx.conn.scalar(statement, {name}).toLongLong() > 0; };
}

// A bill settled, in the open day or in the history, with payment `tender`.
QString settledBill(const QString &tender)
{
    // Both the open and the history tables are searched, since a daily closing may have moved the
    // bill. The tender fragment fills both %1 places; an empty one accepts any payment. The single
    // ? keeps the bill number the only parameter, as inBooks requires.
    return QStringLiteral("SELECT COUNT(*) FROM (SELECT 帐单号 FROM T_帐单库 WHERE 帐单状态代码 = 1 UNION ALL "
                          "SELECT 帐单号 FROM T_历史帐单库 WHERE 帐单状态代码 = 1) b WHERE b.帐单号 = ? AND EXISTS "
                          "(SELECT 1 FROM T_帐单付款方式明细 p WHERE p.帐单号 = b.帐单号 %1 UNION ALL "
                          "SELECT 1 FROM T_历史帐单付款方式明细 p WHERE p.帐单号 = b.帐单号 %1)")
        .arg(tender);
}

// A sale of beer settled, its bottle gone from stock by the account book.
QString saleBooked()
{
    // The stock condition is spliced in at this exact piece of settledBill's text. Change the
    // wording there and here together, as replace leaves the statement unchanged when it finds no
    // match.
    return settledBill(QString()).replace(
        QStringLiteral("WHERE b.帐单号 = ? AND"),
        QStringLiteral("WHERE b.帐单号 = ? AND EXISTS (SELECT 1 FROM SR_AccountSum a WHERE a.DanJuHM = b.帐单号 "
                       "AND a.ShangPinBM = '%1' AND a.FangXiang = 0) AND")
            .arg(kBeer));
}

} // namespace

const std::vector<KillProcedure> &killProcedures()
{
    // Built once and kept until the program ends, so pointers to its entries stay valid. The
    // fields follow KillProcedure: name, setup, run, check, booked, counted; an empty pair of
    // braces skips one.
    static const std::vector<KillProcedure> table = {
        {QStringLiteral("settlement"),
         [](KillContext &ctx) {
             // Odd iterations pay by card and even ones in cash, so the sales need both money on
             // the card and bottles in stock.
             fundCard(ctx);
             stockUpBeer(ctx.conn);
         },
         [](KillContext &ctx, int i) { return sellBeer(ctx.conn, i % 2 == 1); }, {}, inBooks(saleBooked())},
        {QStringLiteral("recharge"), {},
         [](KillContext &ctx, int) {
             // The recharge gives back no number, so the call is counted: it has to add one row
             // for this card to the recharge details.
             recharge(ctx.conn, 100);
             return QString();
         },
         {}, {}, QStringLiteral("SELECT COUNT(*) FROM T_会员卡充值记录明细 WHERE 会员卡编号 = '%1'").arg(kCard)},
        {QStringLiteral("card-issue"), {},
         [](KillContext &ctx, int) {
             // The pattern takes six-character numbers beginning with 3, whose text order is their
             // numeric order. With none there, 299999 + 1 makes the first card 300000. Asking the
             // database each time lets a new worker go on after a card that a killed call left
             // behind.
             const qint64 last = ctx.conn
                                     .scalar(QStringLiteral("SELECT COALESCE(MAX(会员卡编号), '299999') FROM T_会员卡信息 "
                                                            "WHERE 会员卡编号 LIKE '3_____'"))
                                     .toString()
                                     .toLongLong();
             const QString number = QString::number(last + 1);
             issueCard(ctx.conn, number);
             return number;
         },
         [](KillContext &ctx) {
             // Looks at all cards, not just acknowledged ones, so a card stored by a killed call
             // without its member record shows up too.
             return offenders(ctx.conn, QStringLiteral("card without its member record"),
                              QStringLiteral("SELECT c.会员卡编号 FROM T_会员卡信息 c WHERE NOT EXISTS "
                                             "(SELECT 1 FROM T_会员档案 m WHERE m.会员卡编号 = c.会员卡编号)"));
         },
         inBooks(QStringLiteral("SELECT COUNT(*) FROM T_会员卡信息 c JOIN T_会员档案 m ON m.会员卡编号 = c.会员卡编号 "
                                "WHERE c.会员卡编号 = ?"))},
        {QStringLiteral("quick-deduction"), fundCard, [](KillContext &ctx, int) { return deduct(ctx.conn, 1); }, {},
         inBooks(settledBill(QStringLiteral("AND p.付款方式名称 = '会员卡'")))},
        {QStringLiteral("points-exchange"),
         [](KillContext &ctx) {
             // The check below adds the logged exchanges to the points left and expects this start
             // value: after three exchanges, 999997 + 3. It counts all such log rows, so none may
             // exist when the campaign begins.
             ctx.conn.execute(QStringLiteral("UPDATE T_会员卡信息 SET 积分 = ? WHERE 会员卡编号 = ?"), {kStartPoints, kCard});
         },
         [](KillContext &ctx, int) {
             exchangePoint(ctx.conn);
             return QString();
         },
         [](KillContext &ctx) {
             // Each exchange takes one point and logs itself, or neither.
             return offenders(ctx.conn, QStringLiteral("points off the exchanges logged"),
                              QStringLiteral("SELECT c.积分 FROM T_会员卡信息 c WHERE c.会员卡编号 = '%1' AND c.积分 + "
                                             "(SELECT COUNT(*) FROM operator_log WHERE oper_type = '积分兑换') <> %2")
                                  .arg(kCard)
                                  .arg(kStartPoints));
         },
         {}, QStringLiteral("SELECT COUNT(*) FROM operator_log WHERE oper_type = '积分兑换'")},
        {QStringLiteral("daily-closing"), [](KillContext &ctx) { stockUpBeer(ctx.conn); },
         [](KillContext &ctx, int) {
             // This sale is settled before the closing, and its number is returned only after
             // closeDay succeeded. The acknowledgement therefore says that the sale outlived the
             // closing, wherever its rows are by then.
             const QString sold = sellBeer(ctx.conn, false);
             orderBeer(ctx.conn, openBill(ctx.conn)); // a sale still running carries over
             closeDay(ctx.conn);
             return sold;
         },
         {}, inBooks(saleBooked())},
        {QStringLiteral("stock-bill-save"), {},
         [](KillContext &ctx, int) {
             // Made on the first call and kept in the context, so the iterations of one worker
             // share it; a worker started after a kill makes its own.
             if (!ctx.stockWriter)
                 ctx.stockWriter = std::make_shared<StockBillWriter>(QDir(ctx.folder).filePath(QStringLiteral("stock")),
                                                                     ctx.connectionString);
             return ctx.stockWriter->saveNewBill();
         },
         [](KillContext &ctx) {
             // A half-saved bill can show from either side, as a header without lines or as lines
             // without a header, so both are looked for.
             return offenders(ctx.conn, QStringLiteral("stock bill without lines"),
                              QStringLiteral("SELECT b.PanDianDH FROM SR_Tallybook b WHERE NOT EXISTS "
                                             "(SELECT 1 FROM SR_TallybookDetail d WHERE d.PanDianDH = b.PanDianDH)"))
                  + offenders(ctx.conn, QStringLiteral("stock bill line without its bill"),
                              QStringLiteral("SELECT d.PanDianDH FROM SR_TallybookDetail d WHERE NOT EXISTS "
                                             "(SELECT 1 FROM SR_Tallybook b WHERE b.PanDianDH = d.PanDianDH)"));
         },
         inBooks(QStringLiteral("SELECT COUNT(*) FROM SR_Tallybook b WHERE b.PanDianDH = ? AND EXISTS "
                                "(SELECT 1 FROM SR_TallybookDetail d WHERE d.PanDianDH = b.PanDianDH)"))},
        {QStringLiteral("stock-in-approval"), {},
         [](KillContext &ctx, int i) { return approveNewImport(ctx.conn, i); },
         [](KillContext &ctx) { return importFaults(ctx.conn); },
         inBooks(approvedWithAccountRows(QStringLiteral("SR_Import"), QStringLiteral("RuKuDH"), 1))},
        {QStringLiteral("stock-out-approval"), [](KillContext &ctx) { stockUpForIssues(ctx.conn); },
         [](KillContext &ctx, int i) { return approveNewExport(ctx.conn, i); },
         [](KillContext &ctx) { return exportFaults(ctx.conn); },
         inBooks(approvedWithAccountRows(QStringLiteral("SR_Export"), QStringLiteral("ChuKuDH"), 2))},
        {QStringLiteral("stock-take-approval"), {},
         [](KillContext &ctx, int i) { return approveNewTallybook(ctx.conn, i); },
         [](KillContext &ctx) { return tallybookFaults(ctx.conn); },
         inBooks(approvedWithAccountRows(QStringLiteral("SR_Tallybook"), QStringLiteral("PanDianDH"), 3))},
        {QStringLiteral("backup"),
         [](KillContext &ctx) { QDir().mkpath(backupFolder(ctx)); },
         [](KillContext &ctx, int) {
             // Only finished backups count, so a killed one does not use up its number: with
             // patronvault-4 finished and 5 cut short, the next call tries 5 again.
             const int n = newestBackup(ctx) + 1;
             patronvault::backupDatabase(ctx.conn, backupFile(ctx, n));
             return QString::number(n);
         },
         [](KillContext &ctx) {
             // A killed backup leaves at most its part file; the newest one under its name is whole.
             const int newest = newestBackup(ctx);
             // No finished backup is no fault in itself, as before the first kill or when the
             // first backup was cut short; an acknowledged one that is gone is reported through
             // booked.
             if (newest == 0)
                 return QStringList();
             try {
                 // An unusable file is reported by an exception. It is turned into a fault line
                 // here so that the campaign can list it with the others.
                 patronvault::checkBackupFile(ctx.conn, backupFile(ctx, newest));
             } catch (const db::DbError &e) {
                 return QStringList{QStringLiteral("unusable backup %1: %2").arg(newest).arg(e.message())};
             }
             return QStringList();
         },
         [](KillContext &ctx, const QString &n) { return QFileInfo(backupFile(ctx, n.toInt())).isFile(); }},
    };
    return table;
}

// The name must match exactly, case included. The result points into the static table, so the
// caller must not delete it.
const KillProcedure *findKillProcedure(const QString &name)
{
    for (const KillProcedure &p : killProcedures()) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

} // namespace killcampaign
