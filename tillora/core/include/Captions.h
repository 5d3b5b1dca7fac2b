#pragma once
#include <QString>

namespace tillora {

// Captions the front desk's windows and message boxes share.
inline const QString kCaptionKestrun = QStringLiteral("Kestrun科技");  // nearly every box, the banner
inline const QString kCaptionInputError = QStringLiteral("错误信息:"); // input mismatches

} // namespace tillora
