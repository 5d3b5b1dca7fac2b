#pragma once
#include "FrontDeskRecords.h"
#include "FrontDeskSettings.h"
#include "ReportRecords.h"
#include "SysOptions.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/StoredProc.h"
#include <QDate>
#include <QObject>
#include <QVariantList>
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
    enum class StartResult { Ok, ConnectionFailed, LogonCancelled };
    // The log-on step of start-up: true once an operator has logged on through
    // LogOn, false when the operator gave up.
    using LogonStep = std::function<bool(TDMod &)>;

    // baseDir: the program's folder (etc/ and data/ lie below it); empty = the executable's.
    explicit TDMod(const QString &baseDir = {}, QObject *parent = nullptr);
    ~TDMod() override;

    // The create event: settings, connection, log-on (logon), log entry, options, reader settings.
    StartResult DataModuleCreate(const LogonStep &logon);

    // Steps of DataModuleCreate, usable on their own.
    // false: the connection failed (and is closed). A database file (and data
    // folder) that opening creates gets no group or other permissions.
    bool OpenConnection();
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
    // usp_CommitOrderDish for the bill: 0 or the procedure's negative reason.
    int CommitOrderDish(const QString &accountNo, money::Money billTotal, const SettlementTenders &tenders,
                        const QString &cardNo);

    // --- receipts
    ReceiptTexts ReadReceiptTexts(); // on ADOQueryTemp
    // ADOQueryAccountUnit := every column of the bill's row of T_帐单库 plus 单号
    // (the last 6 characters of 帐单号).
    void FillBillHeader(const QString &billNo);
    // ADOQueryPrintConsume_LargessDetail := the bill's rows of V_消费明细统计 or V_历史消费明细统计.
    void FillBillLines(const QString &billNo, BillTables tables);
    // The card block of a receipt; none when the card table does not know the number.
    std::optional<ReceiptCard> ReceiptCardOf(const QString &cardNo);

    // --- reports (each fills the report form's own data set, money fields declared)
    // usp_GetWorkDay: the open business day ('yyyy-MM-dd').
    QString GetWorkDay();
    // usp_GetBalanceList with @ShowBalanceID 1: the enabled cashiers, each
    // introduced by "@" and beginning with its 6-character code.
    QString GetBalanceList();
    // 单位名称 of the business parameters (empty without a row).
    QString BusinessName();
    // report := the rows of QX_000023 (all cashiers) or, with a cashier's
    // code, QX_000024: the open day's bills of a bill type.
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
    db::StoredProc m_getWorkDay;          // usp_GetWorkDay
    db::StoredProc m_getBalanceList;      // usp_GetBalanceList

    QString m_baseDir;
    FrontDeskSettings m_settings;
    QString m_connectionError;
};

extern TDMod *DMod;

} // namespace tillora
