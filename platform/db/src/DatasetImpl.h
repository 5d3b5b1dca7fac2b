#pragma once
#include "TableSchema.h"
#include "db/Dataset.h"
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <optional>
#include <vector>

namespace db {

// One fetched row: the selected columns, the calculated fields, and the rowid
// when the data set keys its rows by rowid.
struct DatasetRow {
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
    QVariant keyValue(const DatasetRow &row, const QString &key) const;
    void rebuildIndex();
    void rebuildView();      // applies filter and sort
    void runCalcFields(DatasetRow &row);
    bool isWritable() const;
    void setState(State s);
    void fireScroll();       // after-scroll and currentChanged for the current position
    void moveCursor(int newPos);
    void checkBrowseMode();  // posts a pending edit before the cursor moves
    void fetchAll(QStringList &columns, std::vector<DatasetRow> &fetched);
    void loadRows(const QStringList &columns, std::vector<DatasetRow> &&fetched);
    // Money fields' stored integers -> Money; the columns found once per load.
    struct MoneyColumn {
        int index;
        QString name;
    };
    QList<MoneyColumn> moneyColumns() const;
    void readMoney(DatasetRow &row) const;
    void readMoney(DatasetRow &row, const QList<MoneyColumn> &columns) const;

    // Write-back (DatasetWriteBack.cpp); each returns the row as the database now holds it.
    DatasetRow writeInsert();
    DatasetRow writeUpdate();
    void writeDelete(const DatasetRow &row);
    QList<int> assignedColumns() const;
    KeyCondition conditionFor(const DatasetRow &row) const;
    DatasetRow reread(const DatasetRow &base, const KeyCondition &where) const;
    DatasetRow mergedRow(const DatasetRow &base, const QStringList &columns,
                         const std::vector<DatasetRow> &found) const;
};

} // namespace db

namespace db {

// Name of the hidden rowid column of a data set keyed by rowid.
inline const QString kHiddenRowid = QStringLiteral("platformdb_rowid");

// Runs a select and reads every row; with hiddenRowid the first column is the
// rowid and is kept apart from the fields.
void fetchRows(const QSqlDatabase &db, const QString &sql, const QVariantList &positional,
               const QList<QPair<QString, QVariant>> &named, bool hiddenRowid,
               QStringList &columns, std::vector<DatasetRow> &rows);

} // namespace db
