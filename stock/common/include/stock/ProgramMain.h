#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>

// The program main shared by the six stock programs.
namespace stock {

// Modal loaders, one per program, by the kind of its command line. Each returns
// its error text through ErrMsg (empty when the window was shown and closed).
struct BillProgram { // Issuebook, Receivebook, Tallybook: warehouse, bill type, permission mode, user
    std::function<void(QString &ErrMsg, int BillType, int PermissionMode)> ShowModalWindow;
};
struct QueryProgram { // Totalsbook, Linesbook: warehouse, two unused values, user
    std::function<void(QString &ErrMsg, const QString &KuFangBM, int ViewMode)> ShowModalWindow;
};
struct LevelsProgram { // Levelsbook: warehouse or "-1", user
    std::function<void(QString &ErrMsg, const QString &KuFangBM)> ShowModalWindow;
};
using ModalLoader = std::variant<BillProgram, QueryProgram, LevelsProgram>;

// The arguments the program reads from its command line: each argument the system
// passes is one (blanks inside it were grouped by quotes), its double quotes
// removed; an argument that is empty after that (an empty pair of quotes) is not
// counted. The program name is not part of argv here.
QStringList commandLineArguments(const QStringList &argv);

// The program main, run once the units have initialised (ExePath, AppMessage and
// SysData exist): title, argument count, warehouse and user look-ups, then the
// modal loader. Returns the exit code: 0 after each of the program's own boxes
// and after the window closed; 1 after the error box of an exception no step
// catches (a bill type that is no whole number, a database failure).
int StockProgramMain(const QString &title, const QStringList &arguments, const ModalLoader &loader);

// main() of a stock program: the application object, the shared unit, the data
// module (connection), then StockProgramMain.
int RunStockProgram(int argc, char **argv, const QString &title, const ModalLoader &loader);

// Runs the window set-up of a loader; an exception becomes ErrMsg: prefix
// (e.g. "加载商品出库窗口出错: ") followed by the exception's message.
void RunLoader(QString &ErrMsg, const QString &prefix, const std::function<void()> &openWindow);

// Thrown by a loader whose window is not part of this build.
[[noreturn]] void WindowNotAvailable(const QString &windowClass, const QString &what);

} // namespace stock
