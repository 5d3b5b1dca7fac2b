/*
 * Starts a program that shows one modal window and then ends. The command line is cleaned and
 * counted, its first and last entries are looked up in the database to fill the global StoreRoom
 * and UserInfo, and then the loader opens its window. SysData must be set before the lookups,
 * which share its one query. An early end travels as a ProgramEnd exception carrying the exit
 * code, while other errors are shown and give 1.
 */
#include "stock/ProgramMain.h"
#include "stock/ProgramEnd.h"
#include "stock/ShareUnit.h"
#include "stock/SysDataModule.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include <memory>
#include <stdexcept>

namespace stock {
namespace {

int argumentCount(const ModalLoader &loader)
{
    // Two are the warehouse and the user; the other programs have two more between them.
    return std::holds_alternative<LevelsProgram>(loader) ? 2 : 4;
}

// A whole number in decimal digits; throws naming the text.
int toInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw std::runtime_error(QStringLiteral("“%1”不是有效的整数").arg(text).toStdString());
    return value;
}

// Ends the program with exit code 0 after the message, so a caller cannot tell this from a normal
// finish by the code.
[[noreturn]] void endWith(const QString &text)
{
    AppMessage.ShowInfo(text);
    throw ProgramEnd{0};
}

void lookUpWarehouse(const QString &code)
{
    db::Dataset &query = *SysData->Query;
    // A row that fails either flag counts as undefined, just like an unknown code.
    TSysDataModule::RunSQL(query, TSelectStatement(QStringLiteral(
        "select * from v_SR_Sys_StoreRoom where KuFangBM = ? and ZhuXiaoBZ = 0 and QiYongBZ = 1"), {code}));
    if (query.isEmpty())
        endWith(QStringLiteral("该库房未定义，请检查参数设置！"));
    StoreRoom.KuFangBM = query.asString(QStringLiteral("KuFangBM"));
    StoreRoom.KuFangMC = query.asString(QStringLiteral("KuFangMC"));
    StoreRoom.KuFangZG = query.asString(QStringLiteral("KuFangZG"));
    StoreRoom.KuFangZGMC = query.asString(QStringLiteral("KuFangZGMC"));
    StoreRoom.KuFangLB = query.asInteger(QStringLiteral("KuFangLB"));
    StoreRoom.ChuKuFS = query.asInteger(QStringLiteral("ChuKuFS"));
    StoreRoom.JiJiaFS = query.asInteger(QStringLiteral("JiJiaFS"));
    // Frees the shared query for lookUpUser, which runs next.
    query.close();
}

void lookUpUser(const QString &code)
{
    db::Dataset &query = *SysData->Query;
    TSysDataModule::RunSQL(query, TSelectStatement(QStringLiteral(
        "select * from v_SR_Sys_User where YongHuBM = ? and ZhuXiaoBZ = 0"), {code}));
    if (query.isEmpty())
        endWith(QStringLiteral("该用户未定义，请检查参数设置！"));
    UserInfo.YongHuBM = query.asString(QStringLiteral("YongHuBM"));
    UserInfo.YongHuXM = query.asString(QStringLiteral("YongHuXM"));
    query.close();
}

QString callLoader(const ModalLoader &loader, const QStringList &args)
{
    QString error;
    if (const auto *bill = std::get_if<BillProgram>(&loader)) {
        const int billType = toInteger(args.at(1));
        const int mode = toInteger(args.at(2));
        bill->ShowModalWindow(error, billType, mode);
    } else if (const auto *query = std::get_if<QueryProgram>(&loader)) {
        // The two middle arguments must be present for the count but are not used here.
        query->ShowModalWindow(error, args.at(0), 0);
    } else {
        std::get<LevelsProgram>(loader).ShowModalWindow(error, args.at(0));
    }
    return error;
}

} // namespace

QStringList commandLineArguments(const QStringList &argv)
{
    QStringList result;
    for (QString argument : argv) {
        // Quotes are removed before the empty test, so an argument of just "" disappears and
        // lowers the count that StockProgramMain checks.
        argument.remove(u'"');
        if (!argument.isEmpty())
            result << argument;
    }
    return result;
}

int StockProgramMain(const QString &title, const QStringList &arguments, const ModalLoader &loader)
{
    try {
        QGuiApplication::setApplicationDisplayName(title);
        if (arguments.size() != argumentCount(loader))
            endWith(QStringLiteral("参数数量不正确！"));
        // Only the levels program takes -1 as its warehouse; StoreRoom is then not filled.
        const bool allWarehouses = std::holds_alternative<LevelsProgram>(loader) && arguments.at(0) == QLatin1String("-1");
        if (!allWarehouses)
            lookUpWarehouse(arguments.at(0));
        lookUpUser(arguments.last());
        const QString error = callLoader(loader, arguments);
        if (!error.isEmpty())
            endWith(error);
        return 0;
    } catch (const ProgramEnd &end) {
        return end.exitCode;
    } catch (const std::exception &) {
        ui::showError(nullptr, ui::currentExceptionText());
        return 1;
    }
}

int RunStockProgram(int argc, char **argv, const QString &title, const ModalLoader &loader)
{
    // Copied before the application object exists, because Qt's constructor removes the options it
    // recognises from argv.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    ui::Application app(argc, argv);
    // Closing a message or window that happens to be the last one must not make Qt quit while
    // steps remain.
    QApplication::setQuitOnLastWindowClosed(false);
    InitShareUnit();
    std::unique_ptr<TSysDataModule> data;
    try {
        data = std::make_unique<TSysDataModule>();
    } catch (const ProgramEnd &end) {
        return end.exitCode;
    }
    // A plain pointer to what data owns, valid until this function returns.
    SysData = data.get();
    return StockProgramMain(title, commandLineArguments(raw), loader);
}

// An empty ErrMsg means success, the same convention callLoader's result follows.
void RunLoader(QString &ErrMsg, const QString &prefix, const std::function<void()> &openWindow)
{
    ErrMsg.clear();
    try {
        openWindow();
    } catch (const std::exception &) {
        ErrMsg = prefix + ui::currentExceptionText();
    }
}

void WindowNotAvailable(const QString &windowClass, const QString &what)
{
    throw std::runtime_error(
        QStringLiteral("此版本中没有%1窗口（%2）。").arg(what, windowClass).toStdString());
}

} // namespace stock
