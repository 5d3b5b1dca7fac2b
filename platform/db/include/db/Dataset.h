#pragma once
#include "db/Connection.h"
#include "money/Money.h"
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace db {

struct FetchedRows;


// A query or table opened into a client-side static cursor.
//
// Query mode: setSql() with '?' or ':name' placeholders; values through
// setParamValues()/setParam() (kept until clearParams(), also across setSql()).
// A ':name' without a named value takes the next positional value.
// An SQL text "exec NAME arg, ..." (arguments are literals or placeholders)
// runs the stored procedure NAME of the connection; open() shows the row set
// the procedure hands back and fails when it hands back none.
// Table mode: setTableName(); open() selects every row in key order, and
// insert/edit/post/remove write back by key (the table's primary key, else rowid).
// A query data set may be made editable with setUpdateTable() + key fields.
//
// Field values are read from the current row (fieldByName); an empty data set
// or a cursor at eof has no current row and reads invalid QVariants.
// Money fields (setMoneyFields) hold the database's whole ten-thousandths and
// read as money::Money variants, which grids and reports format exactly and
// which are written back as ten-thousandths.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };

    explicit Dataset(Connection *conn = nullptr, QObject *parent = nullptr);
    ~Dataset() override;

    void setConnection(Connection *conn);
    Connection *connection() const;

    // --- query mode
    void setSql(const QString &sql);
    QString sql() const;
    void setParamValues(const QVariantList &values); // positional, in order of the placeholders
    void setParam(const QString &name, const QVariant &value); // ':name' placeholders
    void clearParams();
    // Fields read as money::Money (kept across setSql and reopening).
    void setMoneyFields(const QStringList &fields);
    QStringList moneyFields() const;
    int execSql(); // runs a statement that returns no rows; returns rows affected
    // Opens the data set on sql with the positional values params in place of
    // what it shows now. A statement that fails throws and leaves the data set
    // as it was: its statement, values and rows (or closed, when it was).
    void replaceQuery(const QString &sql, const QVariantList &params);

    // --- table mode
    void setTableName(const QString &table);
    QString tableName() const;
    void setUpdateTable(const QString &table); // write-back target of an editable query
    void setKeyFields(const QStringList &fields); // default: primary key, else rowid
    QStringList keyFields() const;

    // --- cursor
    void open();
    void close();
    void refresh(); // reopens, keeping the current row by key where it still exists
    bool isOpen() const;
    State state() const;

    int recordCount() const; // rows visible through the filter
    bool isEmpty() const;
    int recNo() const; // 0-based index of the current row, -1 when none
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool eof() const;
    bool bof() const;

    QStringList fieldNames() const; // includes calculated fields
    bool hasField(const QString &name) const;
    QVariant fieldByName(const QString &name) const; // throws DbError on an unknown name
    QString asString(const QString &name) const; // NULL -> ""
    int asInteger(const QString &name) const; // NULL -> 0
    double asFloat(const QString &name) const; // NULL -> 0
    bool asBoolean(const QString &name) const; // NULL -> false
    // A money field, or a column of whole ten-thousandths; NULL -> 0. Throws
    // DbError for anything else (no amount is stored as a binary fraction).
    money::Money asMoney(const QString &name) const;
    bool isNull(const QString &name) const;
    QVariant valueAt(int row, const QString &name) const; // visible row

    // Moves to the first visible row whose fields match; returns false (cursor unchanged) when none.
    bool locate(const QString &field, const QVariant &value, int options = NoLocateOptions);
    bool locate(const QStringList &fields, const QVariantList &values, int options = NoLocateOptions);

    // Client-side filter over the fetched rows; the predicate reads the row through valueAt-like access.
    using RowPredicate = std::function<bool(const Dataset &ds, int rawRow)>;
    void setFilter(RowPredicate predicate);
    void clearFilter();
    QVariant rawValue(int rawRow, const QString &name) const; // for filter predicates

    // Client-side sort: "field [ASC|DESC], ..."; empty restores fetch order.
    void setSort(const QString &sortSpec);
    QString sort() const;

    // --- editing (table data sets and editable queries)
    void append(); // new row at the end, state Insert; onNewRecord runs
    void insert(); // same as append for a static cursor
    void edit();
    void setFieldValue(const QString &name, const QVariant &value);
    void post(); // writes the row by key; onBeforePost may throw to refuse
    // Posting in a transaction that the server may undo and run again:
    // writePending() is post()'s write (onBeforePost included) but leaves the
    // data set in Edit or Insert, so a run that was undone writes the row again;
    // keepWritten() puts the last row written into the cursor as post() does,
    // once the transaction has committed. Both throw DbError out of order.
    void writePending();
    void keepWritten();
    void cancel();
    void remove(); // deletes the current row by key

    // Calculated fields are filled by onCalcFields for each row (read-only).
    void addCalculatedField(const QString &name);
    void setCalculatedValue(const QString &name, const QVariant &value); // only inside onCalcFields

    // Events the forms hang logic on.
    std::function<void(Dataset &)> onAfterOpen;
    std::function<void(Dataset &)> onAfterScroll;
    std::function<void(Dataset &)> onNewRecord;
    std::function<void(Dataset &)> onBeforePost;
    std::function<void(Dataset &)> onAfterPost;
    std::function<void(Dataset &)> onBeforeDelete;
    std::function<void(Dataset &)> onAfterDelete;
    std::function<void(Dataset &)> onCalcFields;

signals:
    void dataReset();          // opened, closed, refreshed, filtered or sorted
    void rowChanged(int row);  // a visible row's values changed (post, calc)
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    void stateChanged();

private:
    struct Impl;
    void openOn(FetchedRows &&fetched); // the rows of the statement just run
    Impl *d;
};

} // namespace db
