/*
 * Holds the front desk's shared database connection together with the data sets, stored procedures
 * and options that work on it. The constructor only wires these up and opens nothing.
 * DataModuleCreate then runs the start in a fixed order: read the settings, open the database, let
 * the operator log on, and load the business options and reader settings. The general-purpose
 * ADOQuery is reused by several methods, so its result lasts only until the next one runs.
 */
#include "TDMod.h"
#include "WholeNumber.h"
#include "patronvault/Database.h"
#include "settings/ExecutableDir.h"
#include "settings/ServerConnectionString.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QStringList>
#include <QTime>
#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>

namespace tillora {

TDMod *DMod = nullptr;

// Lets a right be addressed by index, from 0 for CanOrderDish to 14 for CanSendSms. Reordering the
// entries changes which right an index means.
bool OperatorRights::*const OperatorRights::Flags[15] = {
    &OperatorRights::CanOrderDish,      &OperatorRights::CanMemberBusiness, &OperatorRights::CanMCPlusMoney,
    &OperatorRights::CanBusinessSum,    &OperatorRights::CanStockIn,        &OperatorRights::CanReturnOut,
    &OperatorRights::CanLossOut,        &OperatorRights::CanOpeningCount,   &OperatorRights::CanPeriodCount,
    &OperatorRights::CanClosingCount,   &OperatorRights::CanInputCardNo,    &OperatorRights::CanMakeCard,
    &OperatorRights::CanEditMemberInfo, &OperatorRights::CanQuickDeduct,    &OperatorRights::CanSendSms,
};

namespace {

// Files and folders created while it lives get no group or other permissions.
class OwnerOnlyFiles {
public:
    // Masks all group and other bits, so a file requested with 0666 is created as 0600 and a
    // folder with 0777 as 0700. The mask belongs to the whole process, so files that other threads
    // create meanwhile are affected too.
    OwnerOnlyFiles() : m_saved(::umask(S_IRWXG | S_IRWXO)) {}
    // Runs on an exception as well, so a failed database opening does not leave the tight mask
    // behind.
    ~OwnerOnlyFiles() { ::umask(m_saved); }
    // A copy would set the saved mask back a second time, possibly after someone else had changed
    // it.
    OwnerOnlyFiles(const OwnerOnlyFiles &) = delete;
    OwnerOnlyFiles &operator=(const OwnerOnlyFiles &) = delete;

private:
    mode_t m_saved;
};

} // namespace

// An empty baseDir means the folder of the executable. Settings are looked up below this folder,
// and the connection gets it as its base too.
TDMod::TDMod(const QString &baseDir, QObject *parent)
    : QObject(parent)
    , m_baseDir(baseDir.isEmpty() ? settings::executableDir() : baseDir)
{
    db::Dataset *datasets[] = {&ADOQuery, &ADOQuery1, &ADOQueryTemp, &ADOQueryMenuType, &ADOQueryMenu,
                               &ADOQueryConsume, &ADOQueryAccountUnit, &ADOQueryPrintConsume_LargessDetail,
                               &ADOTableMemberCardClass, &ADOTableOperUserSet, &ADOTableMenuTypeTotalClass,
                               &ADOTableSysPare, &ADOQueryServices, &ADOQueryServiceCharge};
    // One connection serves them all, so closing or reopening it in OpenConnection concerns every
    // data set here.
    for (db::Dataset *ds : datasets)
        ds->setConnection(&m_connection);

    ADOQueryMenuType.setSql("select * from T_菜类库 ORDER BY 菜类代码");
    ADOQueryMenuType.onAfterScroll = [this](db::Dataset &ds) { ADOQueryMenuTypeAfterScroll(ds); };
    ADOQueryMenu.setSql("select * from T_菜品库 ORDER BY 菜品代码");
    ADOQueryServices.setSql("select * from T_菜品库 where 菜类代码 in "
                            "(select 菜类代码 from T_菜类库 where 菜类统计代码 = '01') ORDER BY 菜品代码");
    ADOTableMemberCardClass.setTableName("T_会员卡分类");
    ADOTableOperUserSet.setTableName("T_收银员");
    ADOTableMenuTypeTotalClass.setTableName("T_菜类统计分类");
    ADOTableSysPare.setTableName("T_经营参数");

    // Money columns hold whole ten-thousandths; these data sets hand them out as money.
    const QStringList itemMoney = {"单价1", "单价2", "单价3", "会员单价", "提成金额", "成本", "成本价"};
    // Without this a price of 12.50 would come out as its stored value 125000. A new money column
    // has to be added to the list of each data set that reads it.
    ADOQueryMenu.setMoneyFields(itemMoney);
    ADOQueryServices.setMoneyFields(itemMoney);
    ADOQueryConsume.setMoneyFields({"单价", "金额"});
    ADOQueryPrintConsume_LargessDetail.setMoneyFields({"单价", "金额"});
    ADOQueryAccountUnit.setMoneyFields({"折扣金额", "实际消费金额", "应收金额", "实收金额"});
    ADOTableMemberCardClass.setMoneyFields({"面值金额", "最大透支金额"});

    const QPair<db::StoredProc *, const char *> procs[] = {
        {&m_createSysOperateLog, "usp_CreateSysOperateLog"},
        {&m_createAccount, "usp_CreateAccount"},
        {&m_orderDish, "usp_OrderDish"},
        {&m_commitOrderDish, "usp_CommitOrderDish"},
        {&m_sysInitialize, "usp_SysInitialize"},
        {&m_getWorkDay, "usp_GetWorkDay"},
        {&m_getBalanceList, "usp_GetBalanceList"},
    };
    // Only connects and names the procedures; their parameters are set just before a call, as
    // WriteOperLog does.
    for (const auto &[proc, name] : procs) {
        proc->setConnection(&m_connection);
        proc->setProcedureName(QString::fromUtf8(name));
    }
}

TDMod::~TDMod()
{
    // Clears the global pointer only when it refers to this object, so destroying a second module
    // leaves the first one reachable.
    if (DMod == this)
        DMod = nullptr;
}

// Logon needs the open connection, and the options come last because loading them writes the logon
// entry to the log. A cancelled logon therefore leaves no such entry.
TDMod::StartResult TDMod::DataModuleCreate(const LogonStep &logon)
{
    if (!OpenConnection()) {
        // An ordinary connection failure is returned without a message here, with its text kept in
        // m_connectionError. Unreadable settings are reported on the spot.
        if (!m_settingsUnreadable)
            return StartResult::ConnectionFailed;
        // Never a quiet start on a default: whoever started it and whoever sits at it learn why.
        std::fprintf(stderr, "Tillora: %s\n", m_connectionError.simplified().toLocal8Bit().constData());
        std::fflush(stderr);
        ui::showError(nullptr, "设置文件无法读取，程序终止：" + m_connectionError);
        return StartResult::SettingsUnreadable;
    }
    if (!logon(*this))
        return StartResult::LogonCancelled;
    LoadStartupOptions();
    return StartResult::Ok;
}

QString TDMod::ConnectionStringFor(const QString &serverName) const
{
    // Takes the login from m_settings, so the settings must be loaded before this is called.
    return settings::sqlServerConnectionString({serverName, m_catalog, m_settings.dbUser, m_settings.dbPassword});
}

bool TDMod::OpenConnection()
{
    m_connectionError.clear();
    m_settingsUnreadable = false;
    try {
        // The inner block only marks the cause and rethrows; the outer handler does the cleaning
        // up for every kind of failure.
        try {
            m_settings = FrontDeskSettings::load(m_baseDir);
        } catch (const UnreadableSettingsFile &) {
            m_settingsUnreadable = true;
            throw;
        }
        m_serverName = m_settings.serverName;
        // The old connection is closed before its folder and connection string change, which also
        // lets this method be called again.
        m_connection.close();
        m_connection.setBaseDir(m_baseDir);
        m_connection.setConnectionString(ConnectionStringFor(m_serverName));
        {
            // A database created here (and its data folder) is its owner's
            // only, as the admin program makes it: it holds password hashes.
            const OwnerOnlyFiles ownerOnly;
            patronvault::openDatabase(m_connection);
        }
        return true;
    } catch (...) {
        // The text is taken from the exception being handled, so this call has to stay inside the
        // handler.
        m_connectionError = ui::currentExceptionText();
        m_connection.close();
        return false;
    }
}

// Failures are shown but not passed on, so DataModuleCreate still reports Ok when the options
// could not be loaded.
void TDMod::LoadStartupOptions()
{
    try {
        const QString now = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) + ' '
                            + QTime::currentTime().toString("HH:mm:ss");
        // Logged before the options are read, so the entry is attempted even when the parameters
        // are missing or refused.
        WriteOperLog("收银登陆", "登陆时间：" + now);
        if (!LoadSysOptions(m_sysOptions))
            throw std::runtime_error(QStringLiteral("经营参数尚未设置，请系统管理员在“经营参数”中设置！").toStdString());
        m_readerType = m_sysOptions.SysOpt_ReaderType;
        // The stored port counts from 1 and the reader settings from 0: a stored 3 becomes index
        // 2, and the default 1 becomes 0.
        m_readerPortIndex = m_sysOptions.SysOpt_ReaderPort - 1;
        // The baud rate is kept as text in the options and becomes a number only here, where a
        // value that is not whole is refused under its label.
        m_readerBaud = WholeOptionValue(QStringLiteral("波特率"), m_sysOptions.SysOpt_ReadBaud);
    } catch (...) {
        ui::showError(nullptr, ui::currentExceptionText());
    }
}

// Returns the number of rows for a select and the result of execSql otherwise. The data set is
// closed and its old parameters dropped first, so whatever the caller still had open in it is
// lost.
int TDMod::RunSQL(db::Dataset &query, const QString &sql, const QVariantList &params, bool select)
{
    query.close();
    query.clearParams();
    query.setSql(sql);
    query.setParamValues(params);
    if (select) {
        query.open();
        return query.recordCount();
    }
    return query.execSql();
}

void TDMod::WriteOperLog(const QString &operType, const QString &operDesc)
{
    m_createSysOperateLog.close();
    m_createSysOperateLog.setParam("@UserName", m_userName);
    m_createSysOperateLog.setParam("@UserID", m_userID);
    m_createSysOperateLog.setParam("@OperType", operType);
    m_createSysOperateLog.setParam("@OperDesc", operDesc);
    m_createSysOperateLog.execProc();
}

// One name per line; an empty table gives empty text.
QString TDMod::GetCardClassNames()
{
    RunSQL(ADOQuery, "select * from T_会员卡分类", {}, true);
    QStringList names;
    for (ADOQuery.first(); !ADOQuery.eof(); ADOQuery.next())
        names << ADOQuery.asString("类别名称");
    return names.join('\n');
}

bool TDMod::LoadSysOptions(TSysOptions &options)
{
    // COALESCE replaces NULL columns, so a row without a port yields 1 and one without a baud rate
    // '9600'. It does not help when there is no row at all. Of several rows the one with the
    // lowest ID counts.
    const int rows = RunSQL(ADOQuery,
                            "SELECT "
                            "COALESCE(单位名称, '') AS SysOpt_CompanyName, "
                            "COALESCE(地址, '') AS SysOpt_CompanyAddress, "
                            "COALESCE(电话, '') AS SysOpt_CompanyTel, "
                            "COALESCE(启用应收与实收差额限制, 0) AS SysOpt_CanYSLimit, "
                            "COALESCE(实收与应收差额限制金额, 0) AS SysOpt_YSMoneyLimit, "
                            "COALESCE(启用收银打印收款小票, 0) AS SysOpt_CanPrintPayAcc, "
                            "COALESCE(启用充值打印收款小票, 0) AS SysOpt_CanPrintMCPlusAcc, "
                            "COALESCE(启用会员卡读写器, 0) AS SysOpt_CanUsedReader, "
                            "COALESCE(会员卡读写器类型, 0) AS SysOpt_ReaderType, "
                            "COALESCE(端口号, 1) AS SysOpt_ReaderPort, "
                            "COALESCE(波特率, '9600') AS SysOpt_ReadBaud, "
                            "COALESCE(充值多少取得一积分, 1000) AS SysOpt_MCPlusJF, "
                            "COALESCE(本单位最低折扣率, 100) AS SysOpt_DiscountLimit, "
                            "COALESCE(启用仓库, 0) AS SysOpt_CanUsedStore, "
                            "COALESCE(商品执行单价, '单价1') AS SysOpt_PriceMode, "
                            "COALESCE(启用短信平台, 0) AS SysOpt_CanUsedSms "
                            "FROM T_经营参数 ORDER BY ID LIMIT 1",
                            {}, true);
    // Returning here leaves the caller's options untouched.
    if (rows < 1)
        return false;
    // A reference to the shared query, not a copy: nothing else may run on ADOQuery until the last
    // field below is read.
    const db::Dataset &q = ADOQuery;
    // A whole-number column as the parameters form names it; a value stored
    // before the form checked its boxes is refused by name.
    const auto whole = [&q](const char *alias, const char *label) {
        return WholeOptionValue(QString::fromUtf8(label), q.asString(QString::fromUtf8(alias)));
    };
    options.SysOpt_CompanyName = q.asString("SysOpt_CompanyName");
    options.SysOpt_CompanyAddress = q.asString("SysOpt_CompanyAddress");
    options.SysOpt_CompanyTel = q.asString("SysOpt_CompanyTel");
    options.SysOpt_CanYSLimit = q.asBoolean("SysOpt_CanYSLimit");
    options.SysOpt_YSMoneyLimit = whole("SysOpt_YSMoneyLimit", "限制金额");
    options.SysOpt_CanPrintPayAcc = q.asBoolean("SysOpt_CanPrintPayAcc");
    options.SysOpt_CanPrintMCPlusAcc = q.asBoolean("SysOpt_CanPrintMCPlusAcc");
    options.SysOpt_CanUsedReader = q.asBoolean("SysOpt_CanUsedReader");
    options.SysOpt_ReaderType = whole("SysOpt_ReaderType", "会员卡读写器类型");
    options.SysOpt_ReaderPort = whole("SysOpt_ReaderPort", "端口号");
    options.SysOpt_ReadBaud = q.asString("SysOpt_ReadBaud");
    options.SysOpt_MCPlusJF = whole("SysOpt_MCPlusJF", "会员卡充值多少得一积分");
    options.SysOpt_DiscountLimit = whole("SysOpt_DiscountLimit", "本单位最低折扣率");
    options.SysOpt_CanUsedStore = q.asBoolean("SysOpt_CanUsedStore");
    options.SysOpt_PriceMode = q.asString("SysOpt_PriceMode");
    options.SysOpt_CanUsedSms = q.asBoolean("SysOpt_CanUsedSms");
    return true;
}

// Keeps the dish list in step with the selected category. The first scroll while the list is open
// replaces the constructor's query for all dishes with one for a single category.
void TDMod::ADOQueryMenuTypeAfterScroll(db::Dataset &dataset)
{
    // A list nobody has opened stays closed, so moving through the categories does not open it as
    // a side effect.
    if (!ADOQueryMenu.isOpen())
        return;
    ADOQueryMenu.close();
    ADOQueryMenu.clearParams();
    ADOQueryMenu.setSql("select * from T_菜品库 where 菜类代码 = ? ORDER BY 菜品代码");
    // The category code is bound as a parameter from the row just scrolled to, and must be set
    // before the reopening that runs the query.
    ADOQueryMenu.setParamValues({dataset.fieldByName("菜类代码")});
    ADOQueryMenu.open();
}

} // namespace tillora
