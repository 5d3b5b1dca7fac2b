#pragma once
#include <QString>

// Totalsbook: the stock movement summary program and its window loaders.
namespace stock::totalsbook {

class TfrmTotalsbook;

inline const QString kTitle = QStringLiteral("商品收支汇总查询");
inline const QString kLoaderPrefix = QStringLiteral("加载商品收支汇总查询窗口出错: ");

// The modal loader the program main calls: a refusal of the argument checks
// (CheckMovementQueryArguments) or the prefixed reason the window failed.
void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM, int ViewMode);

// Creates (once) and sets up the program's window TfrmTotalsbook and shows it:
// modally for the program main, modelessly for the exported loader; returns
// it (it deletes itself when closed). Throws when it cannot be set up.
TfrmTotalsbook *OpenWindow(const QString &KuFangBM, int ViewMode, bool modal);

} // namespace stock::totalsbook
