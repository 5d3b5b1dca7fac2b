#pragma once
#include <QString>
#include <QVariant>

namespace db {

// A value as a grid shows it under a numeric display format such as "0.00",
// "#,##0.00" or "0": the count of '0'/'#' after the point gives the decimals,
// a ',' before it groups thousands. Text that is no number shows as it is.
QString formatForDisplay(const QVariant &value, const QString &format);

} // namespace db
