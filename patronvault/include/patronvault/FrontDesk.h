#pragma once
#include <QString>

namespace patronvault {

// The warehouse the front desk sells goods from and checks their stock in.
inline const QString kFrontDeskWarehouse = QStringLiteral("00001");

} // namespace patronvault
