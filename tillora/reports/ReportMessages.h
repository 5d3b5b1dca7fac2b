#pragma once
#include <QString>

namespace tillora {

// Messages of the report windows that the windows' own texts do not cover.
inline const QString kBackwardsRange = QStringLiteral("起始日期不能晚于截至日期！");
inline const QString kNoBillToReprint = QStringLiteral("请先查询并选中要补打的帐单！");
inline const QString kPrintFailed = QStringLiteral("打印失败：");

} // namespace tillora
