#pragma once
#include <QString>

// Tallybook: the stock-take bill program and its window loaders.
namespace stock::tallybook {

class TfrmBillTallybook;

inline const QString kTitle = QStringLiteral("商品盘点单");
inline const QString kLoaderPrefix = QStringLiteral("加载商品盘点窗口出错: ");

// The modal loader the program main calls: a bill type outside 0 to 2 is
// refused with its text; otherwise the window is shown modally.
void ShowModalWindow(QString &ErrMsg, int BillType, int PermissionMode);

// "参数错误：盘点类别无效！" for a bill type outside 0 to 2, else empty.
QString BillTypeRefusal(int BillType);

// Creates (once) and sets up the program's window TfrmBillTallybook and shows it:
// modally for the program main, modelessly (in the host window, when there is
// one) for the exported loader. Gives the window. Throws when it cannot.
TfrmBillTallybook *OpenWindow(int BillType, int PermissionMode, bool modal);

} // namespace stock::tallybook
