#pragma once
#include "FrontDeskSettings.h"
#include "SysOptions.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/StoredProc.h"
#include <QObject>
#include <QVariantList>

// The front desk's data module: the connection, the named data sets and stored
// procedures the forms use, the logged-on operator with the rights, the business
// options and the reader settings. One per process (DMod).
class TDMod : public QObject {
    Q_OBJECT
public:
    enum class StartResult { Ok, ConnectionFailed, LogonCancelled };

    // baseDir: the program's folder (etc/ and data/ lie below it); empty = the executable's.
    explicit TDMod(const QString &baseDir = {}, QObject *parent = nullptr);
    ~TDMod() override;

    // The create event: settings, connection, log-on, log entry, options, reader settings.
    StartResult DataModuleCreate();

    // Steps of DataModuleCreate, usable on their own.
    // false: the connection failed (and is closed). A database file (and data
    // folder) that opening creates gets no group or other permissions.
    bool OpenConnection();
    // Why the last OpenConnection failed; empty after a success.
    QString ConnectionError() const { return m_connectionError; }
    bool Logon();          // false: the operator gave up
    void LoadStartupOptions();

    int RunSQL(db::Dataset &query, const QString &sql, const QVariantList &params, bool select);
    void WriteOperLog(const QString &operType, const QString &operDesc);
    QString GetCardClassNames();
    bool LoadSysOptions(TSysOptions &options);
    void ADOQueryMenuTypeAfterScroll(db::Dataset &dataset);

    QString BaseDir() const { return m_baseDir; }
    const FrontDeskSettings &Settings() const { return m_settings; }
    QString ConnectionStringFor(const QString &serverName) const;

    // Operator and options.
    QString UserName;
    QString UserID;
    TSysOptions SysOptions;
    bool CanOrderDish = false;
    bool CanMemberBusiness = false;
    bool CanMCPlusMoney = false;
    bool CanBusinessSum = false;
    bool CanStockIn = false;
    bool CanReturnOut = false;
    bool CanLossOut = false;
    bool CanOpeningCount = false;
    bool CanPeriodCount = false;
    bool CanClosingCount = false;
    bool CanInputCardNo = false;
    bool CanMakeCard = false;
    bool CanEditMemberInfo = false;
    bool CanQuickDeduct = false;
    bool CanSendSms = false;
    int ReaderType = 0;
    int ReaderBaud = 0;
    int ReaderPortIndex = 0;
    QString ServerName;

    // Components.
    db::Connection ADOConnection;
    db::Dataset ADOQuery;
    db::Dataset ADOQuery1;
    db::Dataset ADOQueryTemp;
    db::Dataset ADOQueryMenuType;
    db::Dataset ADOQueryMenu;
    db::Dataset ADOQueryConsume;
    db::Dataset ADOQueryAccountUnit;
    db::Dataset ADOQueryPrintConsume_LargessDetail;
    db::Dataset ADOTableMemberCardClass;
    db::Dataset ADOTableOperUserSet;
    db::Dataset ADOTableMenuTypeTotalClass;
    db::Dataset ADOTableSysPare;
    db::Dataset ADOQueryServices;
    db::Dataset ADOQueryServiceCharge;
    db::StoredProc ADOStoredProcCreateSysOperateLog;
    db::StoredProc ADOStoredProcCreateAccount;
    db::StoredProc ADOStoredProcOrderDish;
    db::StoredProc ADOStoredProcCommitOrderDish;
    db::StoredProc ADOStoredProcMCPlusMoney;
    db::StoredProc ADOStoredProcSysInitialize;
    db::StoredProc ADOStoredProcTilloraConsume;
    db::StoredProc ADOStoredProcMemberSMS;

    // The 15 rights columns of T_收银员 and the flags they fill, in order.
    struct RightColumn {
        const char *column;
        bool TDMod::*flag;
    };
    static const RightColumn Rights[15];
    void ClearRights();

private:
    QString m_baseDir;
    FrontDeskSettings m_settings;
    QString m_connectionError;
};

extern TDMod *DMod;
