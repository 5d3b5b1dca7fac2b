#pragma once
#include "db/Procedure.h"
#include <QString>

namespace db {
class Connection;
}

namespace patronvault::proc {

// The rows of the daily business report: one per bill of T_帐单库 (the open
// business day) whose 帐单状态代码 is billType (0 open, 1 normal, 2 void),
// of one cashier when cashierCode is given, by bill number. Columns: 帐单号,
// 菜类消费金额 (its lines not cancelled), 折扣率, 折扣金额, 赠送金额, the tenders
// 现金, 会员卡, 公司数 (免单), 信用卡, 支票, 签单 (抵扣券), 记帐, then 实收金额,
// 应收金额, 凭证号, 收银员姓名. Money columns are whole ten-thousandths; what the
// front desk does not keep (gifts, cheques, accounts, vouchers' numbers) is
// 0 or ''. The front desk keeps no rooms: every bill is a pay-at-once bill,
// so roomType 0 (rooms) lists none, 1 (pay at once) and 2 (all) list them.
db::ResultSet dailyReportRows(db::Connection &conn, int roomType, int billType, const QString *cashierCode);

} // namespace patronvault::proc
