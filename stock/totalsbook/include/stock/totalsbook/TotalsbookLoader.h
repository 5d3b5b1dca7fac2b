#pragma once
#include <QString>

// Totalsbook: the stock movement summary program and its window loaders.
namespace stock::totalsbook {

inline const QString kTitle = QStringLiteral("商品收支汇总查询");
inline const QString kLoaderPrefix = QStringLiteral("加载商品收支汇总查询窗口出错: ");

// The modal loader the program main calls.
void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM, int ViewMode);

// Creates (once) and sets up the program's window TfrmTotalsbook and shows it:
// modally for the program main, modelessly for the exported loader. Throws when it cannot.
void OpenWindow(const QString &KuFangBM, int ViewMode, bool modal);

} // namespace stock::totalsbook
