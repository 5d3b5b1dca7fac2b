/*
 * Checks a venue's books with queries that each return the keys of the rows breaking one rule, so
 * an empty result means the rule holds. ledgerFaults runs the engine's integrity check first and
 * then each query of rules(), which offenders turns into at most one line of text per rule.
 * balanceCardsToLedger writes the balances with the same cardLedger expression the balance rule
 * compares against, so the two cannot drift apart. Nothing is kept between calls; the state is all
 * in the database.
 */
#include "Ledgers.h"
#include "db/Connection.h"
#include "db/testing/Integrity.h"
#include <QSqlQuery>

namespace killcampaign {

namespace {

// The open day's and the history's rows together.
const QString kBills = QStringLiteral("(SELECT 帐单号, 帐单状态代码, 实收金额 FROM T_帐单库 UNION ALL "
                                      "SELECT 帐单号, 帐单状态代码, 实收金额 FROM T_历史帐单库)");
const QString kLines = QStringLiteral("(SELECT 帐单号 FROM T_消费明细库 UNION ALL SELECT 帐单号 FROM T_历史消费明细库)");
// UNION ALL keeps equal rows: two payments of the same amount on one bill must both count in the
// sums. 备注 is carried along because cardLedger finds a card's payments by the card number in it.
const QString kPayments = QStringLiteral("(SELECT 帐单号, 付款方式名称, 付款金额, 备注 FROM T_帐单付款方式明细 UNION ALL "
                                         "SELECT 帐单号, 付款方式名称, 付款金额, 备注 FROM T_历史帐单付款方式明细)");

// The ledger of the card row named card (an alias or the table's name).
QString cardLedger(const QString &card = QStringLiteral("c"))
{
    // The face value is the opening credit; issuing writes no recharge row.
    return QStringLiteral("%2.面值金额 + COALESCE((SELECT SUM(r.充值金额) FROM T_会员卡充值记录明细 r "
                          "WHERE r.会员卡编号 = %2.会员卡编号), 0) "
                          "- COALESCE((SELECT SUM(p.付款金额) FROM %1 p WHERE p.付款方式名称 = '会员卡' "
                          "AND p.备注 = %2.会员卡编号), 0)")
        .arg(kPayments, card);
}

struct Rule {
    const char *name;
    QString query; // one key per offending row
};

// Each query yields one text column, since offenders reads only the first; keys of two parts are
// joined with a slash.
QList<Rule> rules()
{
    // Direction 1 adds and any other subtracts: a row of 30000 in and one of 10000 out sum to
    // 20000.
    const QString movement = QStringLiteral("CASE a.FangXiang WHEN 1 THEN a.ShuLiang ELSE -a.ShuLiang END");
    return {
        {"bill number used twice", QStringLiteral("SELECT 帐单号 FROM %1 b GROUP BY 帐单号 HAVING COUNT(*) > 1").arg(kBills)},
        {"settled bill without lines",
         QStringLiteral("SELECT b.帐单号 FROM %1 b WHERE b.帐单状态代码 = 1 AND NOT EXISTS "
                        "(SELECT 1 FROM %2 l WHERE l.帐单号 = b.帐单号)")
             .arg(kBills, kLines)},
        {"settled bill whose payments are not what it received",
         QStringLiteral("SELECT b.帐单号 FROM %1 b WHERE b.帐单状态代码 = 1 AND b.实收金额 <> "
                        "COALESCE((SELECT SUM(p.付款金额) FROM %2 p WHERE p.帐单号 = b.帐单号), 0)")
             .arg(kBills, kPayments)},
        {"open bill with payments",
         QStringLiteral("SELECT b.帐单号 FROM T_帐单库 b WHERE b.帐单状态代码 = 0 AND EXISTS "
                        "(SELECT 1 FROM %1 p WHERE p.帐单号 = b.帐单号)")
             .arg(kPayments)},
        {"line without its bill",
         QStringLiteral("SELECT DISTINCT l.帐单号 FROM %1 l WHERE NOT EXISTS (SELECT 1 FROM %2 b WHERE b.帐单号 = l.帐单号)")
             .arg(kLines, kBills)},
        {"payment without its bill",
         QStringLiteral("SELECT DISTINCT p.帐单号 FROM %1 p WHERE NOT EXISTS (SELECT 1 FROM %2 b WHERE b.帐单号 = p.帐单号)")
             .arg(kPayments, kBills)},
        {"card balance off its ledger",
         QStringLiteral("SELECT c.会员卡编号 FROM T_会员卡信息 c WHERE c.余额 <> %1").arg(cardLedger())},
        {"stock off its account book",
         QStringLiteral("SELECT s.KuFangBM || '/' || s.ShangPinBM FROM SR_Store s WHERE s.KuCunShu <> "
                        "COALESCE((SELECT SUM(%1) FROM SR_AccountSum a WHERE a.KuFangBM = s.KuFangBM "
                        "AND a.ShangPinBM = s.ShangPinBM), 0)")
             .arg(movement)},
        {"stock moved in the account book of a good not in stock",
         QStringLiteral("SELECT a.KuFangBM || '/' || a.ShangPinBM FROM SR_AccountSum a WHERE NOT EXISTS "
                        "(SELECT 1 FROM SR_Store s WHERE s.KuFangBM = a.KuFangBM AND s.ShangPinBM = a.ShangPinBM) "
                        "GROUP BY a.KuFangBM, a.ShangPinBM HAVING SUM(%1) <> 0")
             .arg(movement)},
    };
}

} // namespace

QStringList ledgerFaults(db::Connection &conn)
{
    // When the integrity check fails the rules are not run, and this one fault is the whole
    // answer.
    if (!db::testing::databaseIntact(conn))
        return {QStringLiteral("integrity check failed")};
    QStringList faults;
    for (const Rule &rule : rules())
        faults << offenders(conn, QString::fromUtf8(rule.name), rule.query);
    return faults;
}

QStringList offenders(db::Connection &conn, const QString &rule, const QString &query)
{
    QSqlQuery rows = conn.query(query);
    QStringList keys;
    while (rows.next())
        keys << rows.value(0).toString();
    if (keys.isEmpty())
        return {};
    // Only the first five keys are named, so a rule broken by 200 rows still gives one short line.
    return {rule + QStringLiteral(": ") + keys.mid(0, 5).join(QStringLiteral(", "))};
}

void balanceCardsToLedger(db::Connection &conn)
{
    // The table's full name stands in for the alias c, so the subqueries refer to the row being
    // updated.
    conn.execute(QStringLiteral("UPDATE T_会员卡信息 SET 余额 = %1").arg(cardLedger(QStringLiteral("T_会员卡信息"))));
}

} // namespace killcampaign
