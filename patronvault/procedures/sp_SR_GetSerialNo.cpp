#include "ProcedureParams.h"
#include "db/Connection.h"
#include <QDate>

namespace patronvault::proc {

namespace {

// A number series and the header table whose keys it makes. The two
// stock-take categories share one series, so that the number peeked at New
// is the one a save takes.
struct Series {
    int category;
    const char *prefix;
    const char *table;
    const char *column;
};

constexpr Series kSeries[] = {
    {4, "RK", "SR_Import", "RuKuDH"},
    {5, "CK", "SR_Export", "ChuKuDH"},
    {7, "PD", "SR_Tallybook", "PanDianDH"},
    {8, "PD", "SR_Tallybook", "PanDianDH"},
};

constexpr int kLastSequence = 999;

const Series *findSeries(int category)
{
    for (const Series &s : kSeries) {
        if (s.category == category)
            return &s;
    }
    return nullptr;
}

// The parameter as an integer; false when it is missing or not a whole number.
bool integerParam(const db::ProcCall &call, const QString &name, int &value)
{
    const QVariant v = call.in(name);
    if (v.isNull())
        return false;
    bool ok = false;
    value = v.toString().trimmed().toInt(&ok);
    return ok;
}

QString numberOf(const Series &series, const QString &date, int sequence)
{
    return QString::fromLatin1(series.prefix) + date + QStringLiteral("%1").arg(sequence, 3, 10, QChar(u'0'));
}

} // namespace

// Bill numbers of the stock programs: two letters of the series, the date
// 'yyyyMMdd' and a three-digit sequence within the date (13 characters).
// @QuZhiLB 0 peeks at the next number, 1 takes it. The take writes the
// series row inside the caller's transaction, so a save that rolls back
// gives the number back. A number already used as a bill's key is skipped.
db::ProcedureDef sp_SR_GetSerialNo()
{
    const QString category = QStringLiteral("@LeiBieBM");
    const QString mode = QStringLiteral("@QuZhiLB");
    const QString number = QStringLiteral("@LiuShuiHM");
    const QString errCode = QStringLiteral("@ErrCode");
    const QString errStr = QStringLiteral("@ErrStr");
    auto fn = [=](db::ProcCall &call) {
        auto fail = [&](int code, const QString &reason) {
            call.setOut(number, QVariant());
            call.setOut(errCode, code);
            call.setOut(errStr, reason);
            return code;
        };
        int cat = 0;
        const Series *series = integerParam(call, category, cat) ? findSeries(cat) : nullptr;
        if (!series)
            return fail(1, QStringLiteral("单据类别【%1】无效！").arg(call.text(category)));
        int take = 0;
        if (!integerParam(call, mode, take) || (take != 0 && take != 1))
            return fail(2, QStringLiteral("取值方式【%1】无效！").arg(call.text(mode)));

        db::Connection &conn = call.connection();
        const QString prefix = QString::fromLatin1(series->prefix);
        const QString today = databaseNow(conn).date().toString(QStringLiteral("yyyyMMdd"));
        QString date = today;
        int sequence = 0;
        const QVariant stored = conn.scalar(QStringLiteral("SELECT RiQi FROM SR_Sys_SerialNo WHERE QianZhui = ?"),
                                            {prefix});
        // A series dated after today (the clock was set back) goes on from
        // its own date, so that numbers never repeat.
        if (stored.isValid() && stored.toString() >= today) {
            date = stored.toString();
            sequence = conn.scalar(QStringLiteral("SELECT LiuShuiXL FROM SR_Sys_SerialNo WHERE QianZhui = ?"),
                                   {prefix}).toInt();
        }
        const QString used = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                 .arg(QString::fromLatin1(series->table), QString::fromLatin1(series->column));
        do {
            ++sequence;
        } while (sequence <= kLastSequence && conn.scalar(used, {numberOf(*series, date, sequence)}).toInt() > 0);
        if (sequence > kLastSequence)
            return fail(3, QStringLiteral("单据类别【%1】当日流水号已用完！").arg(cat));

        if (take == 1) {
            if (stored.isValid())
                conn.execute(QStringLiteral("UPDATE SR_Sys_SerialNo SET RiQi = ?, LiuShuiXL = ? WHERE QianZhui = ?"),
                             {date, sequence, prefix});
            else
                conn.execute(QStringLiteral("INSERT INTO SR_Sys_SerialNo (QianZhui, RiQi, LiuShuiXL) VALUES (?, ?, ?)"),
                             {prefix, date, sequence});
        }
        call.setOut(number, numberOf(*series, date, sequence));
        call.setOut(errCode, 0);
        call.setOut(errStr, QVariant());
        return 0;
    };
    return {fn, {category, mode, number, errCode, errStr}};
}

} // namespace patronvault::proc
