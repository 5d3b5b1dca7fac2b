#include "ProcedureParams.h"
#include "db/Connection.h"
#include <QSqlQuery>

namespace patronvault::proc {

namespace {

constexpr int kListWidth = 1000;

} // namespace

// The cashiers as one text in @BalanceListList: each introduced by "@",
// its 6-character code and its name ("@000000 系统管理员@000001 王丽"), by
// code. @ShowBalanceID 1 lists the enabled operators (启用状态 = 1), any
// other value every operator. The text is cut to its declared width of
// 1000 characters at the end of the last whole item. Returns 0.
db::ProcedureDef usp_GetBalanceList()
{
    const QString show = QStringLiteral("@ShowBalanceID");
    const QString list = QStringLiteral("@BalanceListList");
    auto fn = [=](db::ProcCall &call) {
        const bool enabledOnly = call.integer(show) == 1;
        QSqlQuery query = call.connection().query(
            QStringLiteral("SELECT 员工代码, 员工姓名 FROM T_收银员 WHERE ? = 0 OR 启用状态 = 1 ORDER BY 员工代码"),
            {enabledOnly ? 1 : 0});
        QString text;
        while (query.next()) {
            const QString item = QStringLiteral("@%1 %2").arg(query.value(0).toString(), query.value(1).toString());
            if (text.size() + item.size() > kListWidth)
                break;
            text += item;
        }
        call.setOut(list, text);
        return 0;
    };
    return {fn, {show, list}};
}

} // namespace patronvault::proc
