#pragma once
#include <QString>

// Levelsbook: the stock level program and its window loaders.
namespace stock::levelsbook {

inline const QString kTitle = QStringLiteral("商品库存查询");
inline const QString kLoaderPrefix = QStringLiteral("加载商品库存查询窗口出错: ");

// The modal loader the program main calls.
void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM);

// Creates (once) and sets up the program's window TfrmLevelsbook and shows it:
// modally for the program main. Throws when it cannot.
void OpenWindow(const QString &KuFangBM, bool modal);

} // namespace stock::levelsbook
