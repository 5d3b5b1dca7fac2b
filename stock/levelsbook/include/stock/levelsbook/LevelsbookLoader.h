#pragma once
#include <QString>

// Levelsbook: the stock level program and its window loaders.
namespace stock::levelsbook {

class TfrmLevelsbook;

inline const QString kTitle = QStringLiteral("商品库存查询");
inline const QString kLoaderPrefix = QStringLiteral("加载商品库存查询窗口出错: ");

// The loader's checks of the warehouse argument ("-1": all warehouses): the
// refusal text, empty when the window may open. Never throws.
QString CheckArguments(const QString &KuFangBM);

// The modal loader the program main calls: a refusal of CheckArguments or
// the prefixed reason the window failed.
void ShowModalWindow(QString &ErrMsg, const QString &KuFangBM);

// The border icons a loader gives the window: the program main's loader gives
// it system menu, minimise and maximise; the exported loader leaves them as the
// window was made.
enum class TBorderIcons { AsMade, SystemMenuMinMax };

// Creates (once) and sets up the program's window TfrmLevelsbook and shows it
// (modally for the program main and the exported loader), as HostForm's
// ChildForm when a host is set; returns it (it deletes itself when closed).
// Throws when it cannot be set up.
TfrmLevelsbook *OpenWindow(const QString &KuFangBM, bool modal, TBorderIcons icons = TBorderIcons::AsMade);

} // namespace stock::levelsbook
