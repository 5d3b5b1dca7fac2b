#pragma once
#include "CellStore.h"
#include "TableSchema.h"
#include "db/Dataset.h"
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlQuery>
#include <functional>
#include <optional>
#include <vector>

namespace db {

// The rows a select handed back: the selected columns' names and values, and
// each row's rowid when it was selected as a hidden first column. The first
// column of each of moneyNames reads as money (see CellStore).
struct FetchedRows {
    QStringList moneyNames;
    QStringList columns; // without the hidden rowid
    CellStore cells;
    bool hiddenRowid = false;

    // Starts the cells of a select of these columns (after the hidden rowid when there is one).
    void begin(const QStringList &fieldColumns, bool withHiddenRowid);

    int count() const { return cells.rows(); }
    QVariant value(int row, int column) const { return cells.value(row, column + (hiddenRowid ? 1 : 0)); }
    QVariant rowid(int row) const { return hiddenRowid ? cells.value(row, 0) : QVariant(); }
};

// A row of the data set: a row of the fetched cells (stored >= 0) or, once
// written or being edited, its own values; then the calculated fields, and
// the rowid when the data set keys its rows by rowid.
struct DatasetRow {
    int stored = -1; // row of Impl::fetched
    QVariantList values;
    QVariantList calc;
    QVariant rowid;
};

// "a = ? AND b IS NULL ..." locating one row, with its bound values.
struct KeyCondition {
    QString sql;
    QVariantList values;
};

struct Dataset::Impl {
    Dataset *q = nullptr;
    Connection *conn = nullptr;

    // What to open.
    QString sql;
    QVariantList positional;
    QList<QPair<QString, QVariant>> named;
    QString table;
    QString updateTable;
    QStringList explicitKeys;
    QStringList calcNames;
    QStringList moneyNames;

    // The open cursor.
    bool open = false;
    State state = State::Inactive;
    QStringList fields;           // selected columns
    QHash<QString, int> fieldIndex; // lower-case name -> index into fields, then calc fields
    FetchedRows fetched;          // values of the rows as read
    std::vector<DatasetRow> rows; // fetch order
    std::vector<int> view;        // visible rows (raw indexes) after filter and sort
    int pos = 0;                  // index into view; view.size() is eof
    bool bofFlag = true;
    RowPredicate filter;
    QString sortSpec;

    // Write-back.
    std::optional<TableSchema> schema; // table written to
    QStringList keys;                  // resolved key fields ("rowid" for the hidden rowid)
    bool keyIsRowid = false;

    // Editing.
    DatasetRow buffer;
    QSet<int> assigned;  // field indexes set since edit()/append()
    int editRaw = -1;    // raw row being edited; -1 while inserting
    int posBeforeInsert = 0;
    std::optional<DatasetRow> written; // by writePending(), not yet in the cursor

    // Calculated fields: the row onCalcFields works on.
    DatasetRow *calcRow = nullptr;

    // Field names as callers spell them -> index (-1: none); rebuilt with fieldIndex.
    mutable QHash<QString, int> namesLookedUp;
    int findIndex(const QString &name) const; // -1 for an unknown field

    // --- helpers shared by the parts of Dataset
    void requireOpen() const;
    int indexOf(const QString &name) const; // throws DbError on an unknown field
    const DatasetRow *currentRow() const;   // edit buffer, calc row, or the row under the cursor
    QVariant valueOf(const DatasetRow &row, int index) const;
    QVariant rowidOf(const DatasetRow &row) const;
    DatasetRow ownValues(const DatasetRow &row) const; // the row with its values of its own
    QVariant keyValue(const DatasetRow &row, const QString &key) const;
    void rebuildIndex();
    void rebuildView();      // applies filter and sort
    void runCalcFields(DatasetRow &row);
    bool isWritable() const;
    void setState(State s);
    void fireScroll();       // after-scroll and currentChanged for the current position
    void moveCursor(int newPos);
    void checkBrowseMode();  // posts a pending edit before the cursor moves
    void fetchAll(FetchedRows &result);
    void loadRows(FetchedRows &&result);
    // Money fields' stored integers -> Money.
    struct MoneyColumn {
        int index;
        QString name;
    };
    QList<MoneyColumn> moneyColumns() const;
    void readMoney(DatasetRow &row) const; // a row with its own values

    // Write-back (DatasetWriteBack.cpp); each returns the row as the database now holds it.
    DatasetRow writeInsert();
    DatasetRow writeUpdate();
    void writeDelete(const DatasetRow &row);
    QList<int> assignedColumns() const;
    KeyCondition conditionFor(const DatasetRow &row) const;
    DatasetRow reread(const DatasetRow &base, const KeyCondition &where) const;
    DatasetRow mergedRow(const DatasetRow &base, const FetchedRows &found) const;
};

} // namespace db

namespace db {

// Name of the hidden rowid column of a data set keyed by rowid.
inline const QString kHiddenRowid = QStringLiteral("platformdb_rowid");

// Runs a select and reads every row; with hiddenRowid the first column is the
// rowid and is kept apart from the fields. A failed statement goes to
// keepFailed (see runStatement).
void fetchRows(const QSqlDatabase &db, const QString &sql, const QVariantList &positional,
               const QList<QPair<QString, QVariant>> &named, bool hiddenRowid, FetchedRows &result,
               const std::function<void(QSqlQuery &&)> &keepFailed = {});

} // namespace db
