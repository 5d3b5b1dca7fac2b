#pragma once
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/StoredProc.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVariantList>
#include <memory>

class QComboBox;
class QTreeWidget;

namespace stock {

// One report variable handed to PrintBill or PrintList.
struct TRepVariable {
    QString Name;
    QString Value;
};
using TRepArrayVariable = QList<TRepVariable>;

// Data of one node of the goods-category tree.
struct TTypeNode {
    QString LeiBieBM;  // category code
    QString ShangJiBM; // parent category code
    QString LeiBieMC;  // category name, also the node text
    QString HeSuanJB;  // accounting level, stored unchanged
};

// A node of the goods-category tree; it owns its TTypeNode.
class TTypeNodeItem : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    TTypeNodeItem(const TTypeNode &node, int imageIndex, int selectedIndex);

    TTypeNode node;
    int imageIndex;    // index into the window's image list
    int selectedIndex; // the same for the selected node

    int level() const; // 0 the root, 1 a category, 2 a sub-category
};

// A select statement with its parameter values (placeholders '?' or ':name').
struct TSelectStatement {
    QString sql;
    QVariantList params;

    TSelectStatement() = default;
    TSelectStatement(const QString &sql, const QVariantList &params = {}) : sql(sql), params(params) {}
    TSelectStatement(const char *sql) : sql(QString::fromUtf8(sql)) {}
};

// The stock programs' data module: the one connection, the shared queries and
// the services every stock window uses. Routines that can fail return their
// error text through ErrorText (emptied on entry, empty on success).
class TSysDataModule {
public:
    // Connects through DataLink.udl in ExePath; when that fails, the connection
    // dialog offers a new data link. A failure shows its box and throws
    // ProgramEnd (stock/ProgramEnd.h).
    TSysDataModule();
    ~TSysDataModule();
    TSysDataModule(const TSysDataModule &) = delete;
    TSysDataModule &operator=(const TSysDataModule &) = delete;

    std::unique_ptr<db::Connection> Connection;
    std::unique_ptr<db::Dataset> Query;     // shared look-up query; read-only
    std::unique_ptr<db::StoredProc> Proc;   // every sp_SR_ procedure call
    std::unique_ptr<db::Dataset> Query2;    // feeds the code look-up popup; read-only

    QString dataLinkPath() const; // ExePath + "DataLink.udl"

    // Makes sure Connection is connected; asks whether to try again after each failure.
    void CheckConnection(QString &ErrorText);

    // Fills combo from the rows of select on Query: item text from textField, item
    // value (Qt::UserRole, see comboValue) from valueField; with addAll first the
    // item allText with an empty value.
    void FillCombo(QComboBox *combo, const TSelectStatement &select, const QString &valueField,
                   const QString &textField, bool addAll, const QString &allText, QString &ErrorText);

    // A bill number from sp_SR_GetSerialNo: mode 0 peeks at the next number, 1 takes it.
    // Inside a transaction of the caller, a server's conflict (a retryable
    // db::DbError) is thrown so that the caller runs its transaction again.
    void GetSerialNo(int category, int mode, QString &SerialNo, QString &ErrorText);

    // The code look-up popup (stock/FormCodeSelect.h) at screen point (left, top)
    // over the rows of select, opened on Query2, showing fields under titles;
    // key is the character typed, put into the popup's edit. Enter or Escape
    // open nothing and cancel. The key is always consumed (key := 0); the
    // chosen row is Query2's current row when cancelled comes back false.
    void SelectCode(int left, int top, const TSelectStatement &select, const QStringList &fields,
                    const QStringList &titles, QChar &key, bool &cancelled, QString &ErrorText);

    // The database server's current date and time. Throws db::DbError.
    QDateTime ServerDateTime();

    // Switch 00005 of SR_Sys_Config is exactly "1". Throws db::DbError.
    bool AllowNegativeSalesStock();

    // Prints one bill (header statement, lines statement) or a list with the
    // template ExePath + "Report/" + templateName; preview shows the preview
    // window, otherwise the print dialog comes first. Failures are shown in
    // boxes; errors of the statements throw db::DbError to the caller.
    void PrintBill(const TSelectStatement &master, const TSelectStatement &detail, const QString &templateName,
                   const TRepArrayVariable &variables, bool preview);
    // filter: the window's client-side filter text (see stock/FilterExpression.h).
    void PrintList(const TSelectStatement &select, const QString &filter, const QString &templateName,
                   const TRepArrayVariable &variables, bool preview);

    // The goods-category tree of the query windows.
    void LoadCategoryRoot(QTreeWidget *tree, int imageIndex, int selectedIndex, QString &ErrorText);
    void LoadCategoryChildren(QTreeWidget *tree, QTreeWidgetItem *node, int imageIndex, int selectedIndex,
                              QString &ErrorText);

    // Closes query, puts the statement and its values into it and opens it
    // (returns the record count) or executes it (returns the rows affected).
    static int RunSQL(db::Dataset &query, const TSelectStatement &statement, bool select = true);
    // RunSQL for a select whose rows come up already narrowed by the client-side
    // filter (none: every row): the list is built, and its grid and footer
    // filled, once. Returns the rows kept.
    static int OpenList(db::Dataset &query, const TSelectStatement &statement, db::Dataset::RowPredicate filter);

private:
    void connectDataLink();
    // Switch 00006: offer the template editor before printing.
    bool designSwitchOn();
};

// The one data module of a stock program, created at start-up.
extern TSysDataModule *SysData;

// Value of the current item of a combo filled by FillCombo ("" for none).
QString comboValue(const QComboBox *combo);
// Selects the first item whose value is value; false (selection unchanged) when none.
bool selectComboValue(QComboBox *combo, const QString &value);

} // namespace stock
