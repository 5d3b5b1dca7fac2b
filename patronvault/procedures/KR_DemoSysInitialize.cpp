#include "db/Connection.h"
#include <QStringList>

namespace patronvault::proc {

// Opening initialisation. @Type 1 deletes the business history (the bills,
// their lines and payments of the closed days); 2 deletes the member data
// (cards, members, recharge records) and the promotional messages queued
// for them, which hold the members' mobile numbers. Operators, catalogue,
// parameters, card classes and the open day stay. Any other type: −1,
// nothing deleted.
db::ProcedureDef KR_DemoSysInitialize()
{
    const QString type = QStringLiteral("@Type");
    auto fn = [=](db::ProcCall &call) {
        static const QStringList history{QStringLiteral("T_历史帐单库"), QStringLiteral("T_历史消费明细库"),
                                         QStringLiteral("T_历史帐单付款方式明细")};
        static const QStringList members{QStringLiteral("T_会员卡信息"), QStringLiteral("T_会员档案"),
                                         QStringLiteral("T_会员卡充值记录明细"), QStringLiteral("sms_queue")};
        const int mode = call.integer(type);
        if (mode != 1 && mode != 2)
            return -1;
        for (const QString &table : mode == 1 ? history : members)
            call.connection().execute(QStringLiteral("DELETE FROM %1").arg(table));
        return 0;
    };
    return {fn, {type}};
}

} // namespace patronvault::proc
