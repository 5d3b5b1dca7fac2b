#pragma once
#include <QString>

// Tallybook: the stock-take bill program and its window loaders.
namespace stock::tallybook {

inline const QString kTitle = QStringLiteral("商品盘点单");
inline const QString kLoaderPrefix = QStringLiteral("加载商品盘点窗口出错: ");

// The modal loader the program main calls.
void ShowModalWindow(QString &ErrMsg, int BillType, int PermissionMode);

// Creates (once) and sets up the program's window TfrmBillTallybook and shows it:
// modally for the program main, modelessly for the exported loader. Throws when it cannot.
void OpenWindow(int BillType, int PermissionMode, bool modal);

} // namespace stock::tallybook
