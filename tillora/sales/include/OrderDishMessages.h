#pragma once
#include "Captions.h"
#include "ui/Dialogs.h"
#include <QString>

namespace tillora {

// Captions of the sales screen's own message boxes (kCaptionKestrun: Captions.h).
inline const QString kCaptionKestrunSystem = QStringLiteral("Kestrun科技系统");
inline const QString kCaptionEntertainment = QStringLiteral("Kestrun娱乐城管理");
inline const QString kCaptionEntertainmentSystem = QStringLiteral("Kestrun娱乐城管理系统");

} // namespace tillora
