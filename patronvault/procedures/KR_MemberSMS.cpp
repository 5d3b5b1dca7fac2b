#include "ProcedureParams.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace patronvault::proc {

namespace {

// The class codes of a list such as '01','03': each item a quoted two-character
// code. The list is read as data, never put into a statement; anything else is refused.
QStringList classCodesOf(const QString &list)
{
    static const QRegularExpression item(QStringLiteral("^'([0-9A-Za-z]{2})'$"));
    QStringList codes;
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part.trimmed());
        if (!m.hasMatch())
            throw db::DbError(QStringLiteral("KR_MemberSMS：“%1”不是会员卡类别列表。").arg(list));
        if (!codes.contains(m.captured(1)))
            codes << m.captured(1);
    }
    return codes;
}

} // namespace

// Queues one promotional text message for the outside text-message platform:
// one sms_queue row (state 0, waiting) per member card of the classes in
// @CardTypeList ('01','03', ...) whose member has a mobile number (手机 not
// blank), in card number order. @Type 0 sends at once (send_at := the queue
// time), 1 at @DateTime ('yyyy-MM-dd HH:mm:ss'). Nothing is sent from here.
// Throws DbError, writing nothing, on a type other than 0 and 1, a scheduled
// time that is no date and time, a malformed class list or an empty message.
// Returns 0.
db::ProcedureDef KR_MemberSMS()
{
    const QString type = QStringLiteral("@Type");
    const QString dateTime = QStringLiteral("@DateTime");
    const QString cardTypeList = QStringLiteral("@CardTypeList");
    const QString sms = QStringLiteral("@Sms");
    auto fn = [=](db::ProcCall &call) {
        db::Connection &conn = call.connection();
        const QVariant typeValue = call.in(type);
        bool typeOk = false;
        const int sendType = typeValue.toInt(&typeOk);
        if (!typeOk || (sendType != 0 && sendType != 1))
            throw db::DbError(QStringLiteral("KR_MemberSMS：短信类型“%1”既不是0也不是1。")
                                  .arg(typeValue.toString()));
        const QString message = textParam(call, sms, 256).toString();
        if (message.trimmed().isEmpty())
            throw db::DbError(QStringLiteral("KR_MemberSMS：短信内容为空。"));
        const QString now = nowText(conn);
        QString sendAt = now;
        if (sendType == 1) {
            sendAt = textParam(call, dateTime, 32).toString().trimmed();
            if (!QDateTime::fromString(sendAt, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
                throw db::DbError(QStringLiteral("KR_MemberSMS：“%1”不是发送时间。").arg(sendAt));
        }
        const QStringList codes = classCodesOf(textParam(call, cardTypeList, 128).toString());

        QStringList marks;
        QVariantList params{now, sendType, sendAt, message};
        for (const QString &code : codes) {
            marks << QStringLiteral("?");
            params << code;
        }
        // Only placeholders are put together here; every value is bound.
        conn.execute(QStringLiteral("INSERT INTO sms_queue (queued_at, send_type, send_at, card_no, mobile, message, state) "
                                    "SELECT ?, CAST(? AS INTEGER), ?, c.会员卡编号, TRIM(m.手机), ?, 0 "
                                    "FROM T_会员卡信息 c JOIN T_会员档案 m ON m.会员卡编号 = c.会员卡编号 "
                                    "WHERE c.类别代码 IN (%1) AND TRIM(COALESCE(m.手机, '')) <> '' "
                                    "ORDER BY c.会员卡编号")
                         .arg(marks.join(QLatin1Char(','))),
                     params);
        return 0;
    };
    return {fn, {type, dateTime, cardTypeList, sms}};
}

} // namespace patronvault::proc
