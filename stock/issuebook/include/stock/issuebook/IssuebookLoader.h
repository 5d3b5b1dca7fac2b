#pragma once
#include <QString>

// Issuebook: the stock-out bill program and its window loaders.
namespace stock::issuebook {

inline const QString kTitle = QStringLiteral("商品出库单");
inline const QString kLoaderPrefix = QStringLiteral("加载商品出库窗口出错: ");

// The loaders' checks of the program's warehouse (StoreRoom) and BillType:
// the refusal text, or empty; PermissionMode may become 3 (browse only).
QString LoaderChecks(int BillType, int &PermissionMode);

// The modal loader the program main calls: the checks, then the window.
void ShowModalWindow(QString &ErrMsg, int BillType, int PermissionMode);

// Creates (once) and sets up the program's window TfrmBillExport and shows it:
// modally for the program main. Throws when it cannot.
void OpenWindow(int BillType, int PermissionMode, bool modal);

} // namespace stock::issuebook
