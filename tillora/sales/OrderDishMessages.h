/*
 * Gives the sales screen's handlers the dialog functions and four shared captions; as inline
 * constants they exist once per program.
 */
#pragma once
#include "ui/Dialogs.h"
#include <QString>

// Captions of the sales screen's message boxes.
inline const QString kCaptionKestrun = QStringLiteral("Kestrun科技");
inline const QString kCaptionKestrunSystem = QStringLiteral("Kestrun科技系统");
inline const QString kCaptionEntertainment = QStringLiteral("Kestrun娱乐城管理");
inline const QString kCaptionEntertainmentSystem = QStringLiteral("Kestrun娱乐城管理系统");
