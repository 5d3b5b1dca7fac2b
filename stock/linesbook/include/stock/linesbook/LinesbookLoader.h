#pragma once
#include <QString>

// Linesbook: the stock movement detail program and its window loaders.
namespace stock::linesbook {

inline const QString kTitle = QStringLiteral("商品收支明细查询");
inline const QString kLoaderPrefix = QStringLiteral("加载商品收支明细查询窗口出错: ");

// The modal loader the program main calls.
void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM, int ViewMode);

// Creates (once) and sets up the program's window TfrmLinesbook and shows it:
// modally for the program main, modelessly for the exported loader. Throws when it cannot.
void OpenWindow(const QString &KuFangBM, int ViewMode, bool modal);

} // namespace stock::linesbook
