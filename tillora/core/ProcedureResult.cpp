/*
 * Words the message for a refused database operation, falling back to the return code when the
 * reason is blank.
 */
#include "ProcedureResult.h"

namespace tillora {

QString refusalReasonText(const QString &reason, int code)
{
    const QString text = reason.trimmed();
    if (text.isEmpty())
        return QStringLiteral("数据库拒绝了此操作，没有保存任何数据（返回值：%1）。").arg(code);
    return text + QStringLiteral("，没有保存任何数据。");
}

} // namespace tillora
