#pragma once
#include "CardAccountRecords.h"
#include "FrontDeskRecords.h"
#include "FrontDeskSettings.h"
#include "MemberCardRecords.h"
#include "ProcedureResult.h"
#include "ReportRecords.h"
#include "SysOptions.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/StoredProc.h"
#include <QDate>
#include <QHash>
#include <QVariantMap>
#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>

namespace tillora {

// The front desk's data module and its one door to the database: the
// connection, the named data sets that forms show, and the operations the
// forms call with values in and values out. The logged-on operator, the rights,
// the business options and the reader settings are set by its own operations
// (log-on, start-up) and read-only to everyone else. One per process (DMod).
// Database errors (db::DbError) pass to the caller unless an operation says otherwise.
class TDMod : public QObject {
    Q_OBJECT
public:
    // SettingsUnreadable: a settings file is there but cannot be read; start-up
    // has said so on standard error and in the error box.
    enum class StartResult { Ok, ConnectionFailed, LogonCancelled, SettingsUnreadable };
    // The log-on step of start-up: true once an operator has logged on through
    // LogOn, false when the operator gave up.
    using LogonStep = std::function<bool(TDMod &)>;

    // baseDir: the program's folder (etc/ and data/ lie below it); empty = the executable's.
    explicit TDMod(const QString &baseDir = {}, QObject *parent = nullptr);
    ~TDMod() override;

    // The create event: settings, connection, log-on (logon), log entry, options, reader settings.
    StartResult DataModuleCreate(const LogonStep &logon);

    // Steps of DataModuleCreate, usable on their own.
    // false: the connection failed (and is closed), or a settings file could
    // not be read (SettingsUnreadable() then). A database file (and data
    // folder) that opening creates gets no group or other permissions.
    bool OpenConnection();
    bool SettingsUnreadable() const { return m_settingsUnreadable; }
    // Why the last OpenConnection failed; empty after a success.
    QString ConnectionError() const { return m_connectionError; }
    // The log entry, the options and the reader settings; an error shows the error box.
    void LoadStartupOptions();

    // The general query routine of the operations: the values go in params, never
    // into sql. Forms do not call it; they call the operations below.
    int RunSQL(db::Dataset &query, const QString &sql, const QVariantList &params, bool select);
    void WriteOperLog(const QString &operType, const QString &operDesc);
    QString GetCardClassNames();
    bool LoadSysOptions(TSysOptions &options);
    void ADOQueryMenuTypeAfterScroll(db::Dataset &dataset);

    QString BaseDir() const { return m_baseDir; }
    const FrontDeskSettings &Settings() const { return m_settings; }
    QString ConnectionStringFor(const QString &serverName) const;

    // --- the logged-on operator, options and reader settings (read-only)
    const QString &UserName() const { return m_userName; }
    const QString &UserID() const { return m_userID; }
    const OperatorRights &Rights() const { return m_rights; }
    const TSysOptions &SysOptions() const { return m_sysOptions; }
    int ReaderType() const { return m_readerType; }
    int ReaderBaud() const { return m_readerBaud; }
    int ReaderPortIndex() const { return m_readerPortIndex; }
    const QString &ServerName() const { return m_serverName; }
    bool IsSystemOperator() const;

    // --- operators
    // The enabled operators (启用状态 = 1), in database order.
    QList<OperatorEntry> EnabledOperators();
    // Logs the enabled operator `code` on: UserID := code and UserName := the
    // row's name (empty without a row) in any case; with the right password
    // also the rights. False: no such enabled operator or a wrong password.
    bool LogOn(const QString &code, const QString &password);
    // The password change of the log-on dialog: UserID and UserName set as by
    // LogOn; the operator (enabled or not) gets newPassword when oldPassword
    // is its password. False: no such operator or a wrong old password.
    bool ChangeOperatorPassword(const QString &code, const QString &oldPassword, const QString &newPassword);
    // password is the logged-on operator's password (启用状态 not looked at).
    bool PasswordMatches(const QString &password);
    // Stores newPassword for the logged-on operator.
    void SetOwnPassword(const QString &newPassword);

    // --- business day
    // usp_CreateAccount for the operator: the new bill's number (blanks when the
    // previous business day is not closed).
    QString CreateAccount();
    // usp_SysInitialize: the daily closing.
    void SysInitialize();

    // --- sales screen
    // ADOQueryConsume := the bill's lines in line order.
    void OpenBillLines(const QString &accountNo);
    // Deletes an open bill with its lines, in one transaction; a settled bill stays.
    void DeleteOpenBill(const QString &accountNo);
    // The statistic classes in code order, each with its categories.
    QList<ItemClassNode> ItemClassTree();
    // ADOQueryMenu := the enabled items (of one category; whose pinyin or name
    // starts with text, '%', '_' and '\' matched as themselves), by item code.
    void SelectActiveItems();
    void SelectActiveItemsOfCategory(const QString &categoryCode);
    void SelectActiveItemsStartingWith(const QString &text);
    // The category's statistic class is the goods class.
    bool IsGoodsCategory(const QString &categoryCode);
    // KuCunShu of the item in the front desk's warehouse (ten-thousandths); none without a stock row.
    std::optional<qint64> GoodsStock(const QString &menuId);
    // usp_OrderDish: one line of count of the item, ordered by the operator.
    void OrderDish(const QString &accountNo, const QString &menuId, int count);
    // A line's quantity and its 金额 = 单价 × count, rounded once to cents.
    void ModifyBillLine(const QVariant &lineId, int count);
    void DeleteBillLine(const QVariant &lineId);
    // The bill's totals (on ADOQuery) and the totals of its discountable lines (on ADOQuery1).
    BillSums BillTotals(const QString &accountNo);
    BillSums DiscountableTotals(const QString &accountNo);
    // The card, its class and its member as the sales screen's card box needs them.
    MemberCardLookup LookUpMemberCard(const QString &cardNo, const QDate &today);
    // usp_CommitOrderDish for the bill: 0, or the procedure's negative result with its @ErrStr.
    ProcedureResult CommitOrderDish(const QString &accountNo, money::Money billTotal, const SettlementTenders &tenders,
                        const QString &cardNo);

    // --- member cards: card list, quick deduction, text messages
    // The card classes (类别代码, 类别名称) by class code, on ADOQuery.
    QList<CardClassEntry> MemberCardClasses();
    // The class whose 类别代码 or 类别名称 is codeOrName, on ADOQuery; none without a row.
    std::optional<TMemberCardTypeLevelInfo> MemberCardClassInfo(const QString &codeOrName);
    // list := the rows of V_会员卡综合信息 that meet the filter, by 会员卡编号 (余额 and
    // 累计消费金额 as money); returns the row count.
    int SelectMemberCards(db::Dataset &list, const MemberCardFilter &filter);
    // The distinct non-empty 核对人姓名 of the cards, on ADOQuery.
    QStringList MemberCardAuditors();
    // 状态代码 := state for the card; balance and points stay.
    void SetMemberCardState(const QString &cardNo, TMemberCardState state);
    // usp_Tillora_Comsume: charges amount (a count or time card: one use) to the card for the operator.
    QuickDeductionResult TilloraConsume(const QString &cardNo, money::Money amount);
    // KR_MemberSMS: queues the message for the cards of the classes in cardTypeList ('01','03').
    void QueueMemberSms(int type, const QString &dateTime, const QString &cardTypeList, const QString &text);

    // --- receipts
    ReceiptTexts ReadReceiptTexts(); // on ADOQueryTemp
    // ADOQueryAccountUnit := every column of the bill's row of T_帐单库 plus 单号
    // (the last 6 characters of 帐单号).
    void FillBillHeader(const QString &billNo);
    // ADOQueryPrintConsume_LargessDetail := the bill's rows of V_消费明细统计 or V_历史消费明细统计.
    void FillBillLines(const QString &billNo, BillTables tables);
    // The card block of a receipt; none when the card table does not know the number.
    std::optional<ReceiptCard> ReceiptCardOf(const QString &cardNo);

    // --- administration: catalogue, operators, business parameters
    // The forms edit the current row of ADOQueryMenuType, ADOQueryMenu,
    // ADOTableOperUserSet, ADOTableSysPare, ADOTableMemberCardClass or
    // ADOQueryServiceCharge through these operations only.
    enum class RowSave {
        Saved,
        ChangedElsewhere, // the row in the database is no longer the row as read (or is gone)
        DuplicateKey,     // a new row's code is taken
    };
    // ADOQueryMenuType (editable) opened on its first row; ADOTableMenuTypeTotalClass opened.
    void OpenMenuTypes();
    // ADOQueryMenu (editable) opened, then OpenMenuTypes: the items follow the category.
    void OpenMenus();
    // ADOTableOperUserSet closed, pointed at T_收银员 and opened (every operator, by code).
    void OpenOperators();
    // ADOTableSysPare opened afresh (T_经营参数, its first row is the business's).
    void OpenSysPare();
    // A new row in insert state with the values the forms give a new row.
    void AppendMenuType(const QString &code);
    void AppendMenu(const QString &categoryCode, const QString &code, bool discount, bool free);
    // 密码 := the hash of the empty password.
    void AppendOperator(const QString &code, int avatar);
    // The current row into edit state (a data set without a row gets one);
    // the row as read is kept for the check of SaveRow.
    void EditRow(db::Dataset &ds);
    // Puts values (column -> value; money columns take amounts) into the row
    // (edit state first when needed) and posts it in one transaction, unless
    // the database row differs from the row as read or a new row's key is
    // taken: then nothing is written and the row stays in its edit state.
    // Throws db::DbError for a value or write the database refuses (the row
    // stays in its edit state) and std::logic_error for another data set.
    RowSave SaveRow(db::Dataset &ds, const QVariantMap &values);
    // As SaveRow for ADOTableOperUserSet; a password stores its hash in 密码.
    RowSave SaveOperator(const QVariantMap &values, const std::optional<QString> &newPassword);
    // Drops the changes of the current row.
    void CancelRow(db::Dataset &ds);
    // Deletes the current row (nothing without one; never the system operator).
    void DeleteRow(db::Dataset &ds);
    // --- member card accounts (TDModCardAccounts.cpp)
    // ADOTableMemberCardClass opened on its first row.
    void OpenCardClasses();
    // The highest 类别代码 as a number, 0 without classes; throws std::invalid_argument
    // when it is no number.
    int HighestCardClassCode();
    void OpenServices(); // ADOQueryServices, when closed
    // ADOQueryServiceCharge := the editable packages of the class, by ID.
    void OpenServiceCharges(const QString &classCode);
    void CloseServiceCharges();
    // The class whose 类别代码 or 类别名称 is codeOrName, with its service item's name.
    std::optional<CardClassDetails> CardClassOf(const QString &codeOrName);
    // The card when it is in normal state, with its class's kind and packages.
    std::optional<RechargeTarget> RechargeTargetOf(const QString &cardNo);
    // usp_MC_PlusMoney for the operator.
    RechargeResult MCPlusMoney(const QString &cardNo, money::Money credited, money::Money paid);
    // The card's newest recharge with its member, points and kind.
    std::optional<RechargeReceiptData> LastRecharge(const QString &cardNo);
    std::optional<CardDetails> CardDetailsOf(const QString &cardNo);
    MemberDetails MemberOf(const QString &cardNo); // empty values without a member row
    // usp_MC_NewCard for the operator: card and member row.
    IssueResult IssueCard(const NewCard &card);
    // The card's editable values and its member row as the detail form shows them.
    CardDetailsEdit CardDetailsEditOf(const QString &cardNo);
    // The operator's changes of an existing card and its member row, in one
    // transaction, unless the card is gone or its values differ from asRead
    // (another workstation saved them meanwhile): then nothing is written.
    RowSave SaveCardDetails(const QString &cardNo, const CardDetailsEdit &asRead, const CardDetailsEdit &edited);
    void SetCardSerial(const QString &cardNo, std::uint32_t serial);
    // usp_MC_ExchangePoints for the operator.
    PointsResult ExchangePoints(const QString &cardNo, qint64 points);
    // A form's record grids: the card's payments of today or of closed days, its recharges.
    void OpenConsumeRecords(db::Dataset &records, const QString &cardNo, bool history);
    void OpenRechargeRecords(db::Dataset &records, const QString &cardNo);
    // --- backup, restore, opening initialisation
    // The backup folder: dbbackup/ in the program's folder, with a trailing '/'.
    QString BackupFolder() const;
    // Backs the database up to BackupFolder() + backupFileName(when) (with
    // " (2)", ... behind it when a backup of that second exists) and returns
    // that path. Throws db::DbError (patronvault::BackupError).
    QString BackupDatabase(const QDateTime &when);
    // password is the system operator's (000000) password (启用状态 not looked at).
    bool SystemPasswordMatches(const QString &password);
    // Replaces the database by the backup file (patronvault::restoreDatabase);
    // the connection is open again afterwards, on the old database after a
    // failure. Throws db::DbError (patronvault::BackupError).
    void RestoreDatabase(const QString &file);
    // KR_DemoSysInitialize 1 (business history) and/or 2 (member data), both
    // in one transaction.
    void DemoSysInitialize(bool history, bool members);
    // --- reports (each fills the report form's own data set, money fields declared)
    // usp_GetWorkDay: the open business day ('yyyy-MM-dd').
    QString GetWorkDay();
    // usp_GetBalanceList with @ShowBalanceID 1: the enabled cashiers, each
    // introduced by "@" and beginning with its 6-character code.
    QString GetBalanceList();
    // 单位名称 of the business parameters (empty without a row).
    QString BusinessName();
    // report := the rows of QX_000023 (all cashiers) or, with a cashier's
    // code, QX_000024: the open day's bills of a bill type. The report
    // openers leave the rows shown before when their query fails.
    void OpenDailyReport(db::Dataset &report, int roomType, int billType, const QString *cashierCode = nullptr);
    // ADOQueryAccountUnit := every column of the bills the query finds plus
    // 单号, by bill number; with state only the bills of that 帐单状态代码.
    void QueryBills(const BillQuery &query, std::optional<int> state = std::nullopt);
    // lines := the bill's lines that are not cancelled, by item code.
    void OpenBillConsume(db::Dataset &lines, const QString &billNo, BillTables tables);
    // payments := the bill's payments in the order written.
    void OpenBillPayments(db::Dataset &payments, const QString &billNo, BillTables tables);
    // summary := the day rows of T_历史日营业汇总统计表 of the range, by date,
    // then the total row ("统计") summed over exactly those rows in the same
    // statement; nothing is written.
    void OpenBusinessSummary(db::Dataset &summary, const DateRange &range);
    // report := the card movements of the open day (no range) or of the
    // closed days of the range: per card class its rows and a "小合计" row,
    // then the "总合计" row, the sums computed over the rows they follow.
    void OpenCardReport(db::Dataset &report, const std::optional<DateRange> &history);
    // cards := every column of the cards on bills of the range in T_帐单库 or T_历史帐单库, by number.
    void OpenConsumingCards(db::Dataset &cards, BillTables tables, const DateRange &range);
    // bills := every column of the card's bills of the range, by bill number.
    void OpenCardBills(db::Dataset &bills, BillTables tables, const DateRange &range, const QString &cardNo);

    // --- components: the connection and the data sets forms show
    db::Connection &ADOConnection() { return m_connection; }

private:
    db::Connection m_connection; // before the data sets: they close on it when they go

    // The general queries of RunSQL, which the operations use; no form shows them.
    db::Dataset ADOQuery;
    db::Dataset ADOQuery1;
    db::Dataset ADOQueryTemp;

public:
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

private:
    friend class TDModTestAccess; // the test library's way to set up an operator and options

    void SetOperator(const QString &code, const QString &name);
    // A report form's data set := the rows of sql; a query that fails leaves
    // the rows the form showed (db::Dataset::replaceQuery).
    void OpenReportRows(db::Dataset &report, const QStringList &moneyFields, const QString &sql,
                        const QVariantList &params);

    QString m_userName;
    QString m_userID;
    TSysOptions m_sysOptions;
    OperatorRights m_rights;
    int m_readerType = 0;
    int m_readerBaud = 0;
    int m_readerPortIndex = 0;
    QString m_serverName;

    db::StoredProc m_createSysOperateLog; // usp_CreateSysOperateLog
    db::StoredProc m_createAccount;       // usp_CreateAccount
    db::StoredProc m_orderDish;           // usp_OrderDish
    db::StoredProc m_commitOrderDish;     // usp_CommitOrderDish
    db::StoredProc m_sysInitialize;       // usp_SysInitialize
    db::StoredProc m_tilloraConsume{&m_connection, QStringLiteral("usp_Tillora_Comsume")};
    db::StoredProc m_memberSms{&m_connection, QStringLiteral("KR_MemberSMS")};

    // The rows as read when the administration forms started editing them.
    QHash<const db::Dataset *, QVariantMap> m_rowsAsRead;
    struct EditableTable;
    const EditableTable &EditableTableOf(const db::Dataset &ds) const;
    bool MatchesRowAsRead(const db::Dataset &ds, const EditableTable &table);
    bool KeyTaken(const db::Dataset &ds, const EditableTable &table);
    db::StoredProc m_getWorkDay;          // usp_GetWorkDay
    db::StoredProc m_getBalanceList;      // usp_GetBalanceList

    QString m_baseDir;
    QString m_catalog = QStringLiteral("Patronvault"); // the database on a server
    FrontDeskSettings m_settings;
    QString m_connectionError;
    bool m_settingsUnreadable = false;
};

extern TDMod *DMod;

} // namespace tillora
