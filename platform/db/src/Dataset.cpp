/*
 * Runs a data set's statement, keeps its rows in memory and opens, closes and refreshes it.
 * Impl::fetchAll() does the database work: it reads a table, a stored procedure's result or a
 * query into a FetchedRows and sets schema and keys. Impl::loadRows() then takes that result over
 * and builds the field index, rows, calculated fields and view. open(), replaceQuery() and
 * refresh() use the two in that order. Setters for connection, text, table and keys close the data
 * set first, while parameters wait for the next run.
 */
#include "ConnectionImpl.h"
#include "DatasetImpl.h"
#include "DatasetSqliteRows.h"
#include "ExecStatement.h"
#include "SqlStatement.h"
#include "db/DbError.h"
#include <QSqlRecord>
#include <algorithm>

namespace db {

void FetchedRows::begin(const QStringList &fieldColumns, bool withHiddenRowid)
{
    columns = fieldColumns;
    hiddenRowid = withHiddenRowid;
    // Cell positions count the hidden rowid as column 0, but columns leaves it out: with a rowid,
    // field 2 is cell 3.
    const int offset = hiddenRowid ? 1 : 0;
    std::vector<int> money;
    for (const QString &name : moneyNames) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                // Only the first column of a name is marked, the same one rebuildIndex() resolves
                // the name to.
                money.push_back(i + offset);
                break;
            }
        }
    }
    cells = CellStore(int(columns.size()) + offset, std::move(money));
}

// Tries the SQLite row reader first and runs a QSqlQuery only when that returns false. With
// hiddenRowid the statement's first column is stored with the cells but not listed as a field.
void fetchRows(const QSqlDatabase &db, const QString &sql, const QVariantList &positional,
               const QList<QPair<QString, QVariant>> &named, bool hiddenRowid, FetchedRows &result,
               const std::function<void(QSqlQuery &&)> &keepFailed)
{
    requireOpen(db);
    const StatementForm form = statementForm(sql);
    if (fetchSqliteRows(db, form, orderedValues(form, positional, named), hiddenRowid, result))
        return;
    QSqlQuery query = runStatement(db, sql, positional, named, keepFailed);
    const QSqlRecord record = query.record();
    const int count = int(record.count());
    QStringList columns;
    for (int i = hiddenRowid ? 1 : 0; i < count; ++i)
        columns << record.fieldName(i);
    result.begin(columns, hiddenRowid);
    while (query.next()) {
        for (int i = 0; i < count; ++i) {
            QVariant value = query.value(i);
            if (value.typeId() == QMetaType::QString && !value.isNull()) {
                // Kept as the embedded engine's text is: bytes in one buffer, not a string per cell.
                const QByteArray utf8 = value.toString().toUtf8();
                result.cells.addText(utf8.constData(), utf8.size());
            } else {
                result.cells.addVariant(std::move(value));
            }
        }
        result.cells.endRow();
    }
    // next() also returns false on an error, so without this check a result cut short would pass
    // for a complete one.
    if (query.lastError().isValid())
        throw engineError(query.lastError());
    query.finish();
}

namespace {

// Drops one leading ':' so that ":id" and "id" set the same parameter.
QString normalizedPlaceholder(const QString &name)
{
    return name.startsWith(u':') ? name.mid(1) : name;
}

} // namespace

Dataset::Dataset(Connection *conn, QObject *parent) : QObject(parent), d(new Impl)
{
    d->q = this;
    d->conn = conn;
}

Dataset::~Dataset()
{
    delete d;
}

void Dataset::setConnection(Connection *conn)
{
    close();
    d->conn = conn;
}

Connection *Dataset::connection() const
{
    return d->conn;
}

void Dataset::setSql(const QString &sql)
{
    close();
    d->sql = sql;
    // fetchAll() looks at the table first, so a name left here would win over the new text.
    d->table.clear();
}

QString Dataset::sql() const
{
    return d->sql;
}

void Dataset::setParamValues(const QVariantList &values)
{
    d->positional = values;
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    const QString key = normalizedPlaceholder(name);
    for (auto &entry : d->named) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    d->named.append({key, value});
}

void Dataset::clearParams()
{
    d->positional.clear();
    d->named.clear();
}

// Runs the text for its effect and returns the number of affected rows; loaded rows, state and
// cursor stay as they are. Stored procedures and SELECTs report 0.
int Dataset::execSql()
{
    if (!d->conn || !d->conn->isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开。"));
    if (d->sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("没有要执行的SQL语句。"));
    if (const auto exec = parseExecStatement(d->sql)) {
        runExecStatement(*d->conn, *exec, d->positional, d->named);
        return 0;
    }
    QSqlQuery query = ConnectionAccess::run(*d->conn, d->sql, d->positional, d->named);
    const int affected = query.isSelect() ? 0 : query.numRowsAffected();
    query.finish();
    // Qt gives -1 when the count is unknown; callers get 0.
    return affected < 0 ? 0 : affected;
}

void Dataset::setTableName(const QString &table)
{
    close();
    d->table = table;
    d->sql.clear();
}

QString Dataset::tableName() const
{
    return d->table;
}

void Dataset::setUpdateTable(const QString &table)
{
    close();
    d->updateTable = table;
}

void Dataset::setKeyFields(const QStringList &fields)
{
    close();
    d->explicitKeys = fields;
}

// While open, these are the keys in force, possibly the primary key or rowid; while closed, only
// those set explicitly.
QStringList Dataset::keyFields() const
{
    return d->open ? d->keys : d->explicitKeys;
}

// Leaves the loaded rows alone but overwrites schema, keys and keyIsRowid, so a caller that needs
// the old ones must save them first.
void Dataset::Impl::fetchAll(FetchedRows &result)
{
    if (!conn || !conn->isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开。"));
    result.moneyNames = moneyNames;
    ConnectionAccess::noting(*conn, [&] {
        const QSqlDatabase db = conn->database();
        schema.reset();
        keys.clear();
        keyIsRowid = false;

        if (!table.isEmpty()) {
            TableSchema s = engineDriver(*conn).readTableSchema(db, table);
            keys = !explicitKeys.isEmpty() ? explicitKeys : s.primaryKey;
            if (keys.isEmpty() && s.hasRowid)
                keys = {QStringLiteral("rowid")};
            // The hidden column is used only when rowid is the sole key and no real column has
            // that name; a real one is read as an ordinary field.
            keyIsRowid = keys.size() == 1 && keys.first().compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0
                      && s.hasRowid && !s.columns.contains(keys.first(), Qt::CaseInsensitive);
            QStringList order;
            for (const QString &key : keys)
                order << (keyIsRowid ? QStringLiteral("rowid") : conn->dialect().quoteIdentifier(key));
            const QString select = QStringLiteral("SELECT %1* FROM %2%3")
                                       .arg(keyIsRowid ? QStringLiteral("rowid AS %1, ").arg(kHiddenRowid) : QString(),
                                            conn->dialect().quoteIdentifier(table),
                                            order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order.join(u", "));
            ConnectionAccess::statement(*conn, select, [&] {
                fetchRows(db, select, {}, {}, keyIsRowid, result, ConnectionAccess::keepFailed(*conn));
            });
            schema = std::move(s);
            return;
        }

        if (sql.trimmed().isEmpty())
            throw DbError(QStringLiteral("没有要打开的SQL语句。"));
        if (const auto exec = parseExecStatement(sql)) {
            ExecOutcome outcome = runExecStatement(*conn, *exec, positional, named);
            if (!outcome.hasResult)
                throw DbError(QStringLiteral("存储过程“%1”不返回数据行。").arg(exec->procedure));
            const int count = int(outcome.result.fields.size());
            result.begin(outcome.result.fields, false);
            for (QVariantList &values : outcome.result.rows) {
                // begin() laid out count cells per row: a shorter row is filled up with null
                // values, a longer one is cut.
                values.resize(count);
                for (QVariant &value : values)
                    result.cells.addVariant(std::move(value));
                result.cells.endRow();
            }
            return;
        }

        ConnectionAccess::statement(*conn, sql, [&] {
            fetchRows(db, sql, positional, named, false, result, ConnectionAccess::keepFailed(*conn));
        });
        const QStringList &columns = result.columns;
        // Without an update table the schema stays empty, and isWritable() then refuses edits.
        if (!updateTable.isEmpty()) {
            TableSchema s = engineDriver(*conn).readTableSchema(db, updateTable);
            keys = !explicitKeys.isEmpty() ? explicitKeys : s.primaryKey;
            // This branch adds no hidden column, so rowid can be the key only if the query selects
            // it.
            if (keys.isEmpty() && s.hasRowid && columns.contains(QStringLiteral("rowid"), Qt::CaseInsensitive))
                keys = {QStringLiteral("rowid")};
            schema = std::move(s);
        }
    });
}

void Dataset::Impl::loadRows(FetchedRows &&result)
{
    fields = result.columns;
    rebuildIndex();
    fetched = std::move(result);
    // A row below 0 means no bad cell. The column counts the hidden rowid, hence the shift back to
    // a field index for the message.
    if (const CellStore::Place bad = fetched.cells.badMoney(); bad.row >= 0) {
        const int field = bad.column - (fetched.hiddenRowid ? 1 : 0);
        const auto money = moneyColumns();
        const auto column = std::find_if(money.begin(), money.end(), [&](const MoneyColumn &c) { return c.index == field; });
        throw DbError(QStringLiteral("“%1”不是以万分之一为单位存放的金额（字段“%2”）。")
                          .arg(fetched.value(bad.row, field).toString(),
                               column == money.end() ? fields.value(field) : column->name));
    }
    // Rows start as references: stored is the row number in fetched, where valueOf() reads the
    // cells until an edit puts a row with its own values here.
    rows.assign(size_t(fetched.count()), DatasetRow());
    for (int i = 0; i < int(rows.size()); ++i)
        rows[i].stored = i;
    if (!calcNames.isEmpty()) {
        for (DatasetRow &row : rows)
            runCalcFields(row);
    }
    rebuildView();
}

// Leaves out names the result lacks and calculated fields, whose indexes start at fields.size().
QList<Dataset::Impl::MoneyColumn> Dataset::Impl::moneyColumns() const
{
    QList<MoneyColumn> columns;
    for (const QString &name : moneyNames) {
        const int index = fieldIndex.value(name.toLower(), -1);
        if (index >= 0 && index < fields.size())
            columns.append({index, name});
    }
    return columns;
}

void Dataset::Impl::readMoney(DatasetRow &row) const
{
    for (const MoneyColumn &column : moneyColumns()) {
        if (column.index >= row.values.size())
            continue;
        QVariant &value = row.values[column.index];
        try {
            const std::optional<money::Money> m = money::Money::fromStoredVariant(value);
            value = m ? m->toVariant() : QVariant();
        } catch (const std::exception &) {
            throw DbError(QStringLiteral("“%1”不是以万分之一为单位存放的金额（字段“%2”）。")
                              .arg(value.toString(), column.name));
        }
    }
}

// Loaded cells follow the new list only after the next fetch, whereas setFieldValue() goes by it
// at once.
void Dataset::setMoneyFields(const QStringList &fields)
{
    d->moneyNames = fields;
}

QStringList Dataset::moneyFields() const
{
    return d->moneyNames;
}

void Dataset::open()
{
    if (d->open)
        return;
    FetchedRows fetched;
    d->fetchAll(fetched);
    openOn(std::move(fetched));
}

// Fetches the new rows while the old ones are still open, so a failing query leaves those in place
// with their own text, parameters and keys. Only after a successful fetch does the data set close,
// dropping an unposted edit, and open again on the new rows.
void Dataset::replaceQuery(const QString &sql, const QVariantList &params)
{
    // What the data set is opened on, and what fetchAll() resets for it.
    struct Statement {
        QString sql;
        QString table;
        QVariantList positional;
        QList<QPair<QString, QVariant>> named;
        std::optional<TableSchema> schema;
        QStringList keys;
        bool keyIsRowid;
    };
    const auto take = [this] {
        return Statement{d->sql, d->table, d->positional, d->named, d->schema, d->keys, d->keyIsRowid};
    };
    const auto put = [this](Statement &&statement) {
        d->sql = std::move(statement.sql);
        d->table = std::move(statement.table);
        d->positional = std::move(statement.positional);
        d->named = std::move(statement.named);
        d->schema = std::move(statement.schema);
        d->keys = std::move(statement.keys);
        d->keyIsRowid = statement.keyIsRowid;
    };
    Statement shown = take();
    d->sql = sql;
    d->table.clear();
    d->positional = params;
    d->named.clear();
    FetchedRows fetched;
    try {
        d->fetchAll(fetched);
    } catch (...) {
        put(std::move(shown));
        throw;
    }
    // close() clears schema and keys, so those just fetched are carried past it and put back.
    Statement fetchedBy = take();
    close();
    put(std::move(fetchedBy));
    openOn(std::move(fetched));
}

void Dataset::openOn(FetchedRows &&fetched)
{
    // Set before loading, because a calculated field handler reads through fieldByName(), which
    // refuses a closed data set.
    d->open = true;
    try {
        d->loadRows(std::move(fetched));
    } catch (...) {
        d->open = false;
        d->fetched = FetchedRows();
        d->rows.clear();
        d->view.clear();
        d->fields.clear();
        throw;
    }
    d->pos = 0;
    d->bofFlag = true;
    d->setState(State::Browse);
    emit dataReset();
    if (onAfterOpen)
        onAfterOpen(*this);
    if (!d->view.empty())
        d->fireScroll();
}

// Keeps text, table name and parameters, so open() can run the same statement again; an unposted
// edit is dropped.
void Dataset::close()
{
    if (!d->open)
        return;
    d->open = false;
    d->fetched = FetchedRows();
    d->rows.clear();
    d->view.clear();
    d->fields.clear();
    d->fieldIndex.clear();
    d->buffer = DatasetRow();
    d->assigned.clear();
    d->schema.reset();
    d->keys.clear();
    d->pos = 0;
    d->bofFlag = true;
    d->setState(State::Inactive);
    emit dataReset();
}

void Dataset::refresh()
{
    d->requireOpen();
    d->checkBrowseMode();
    // Taken now because fetchAll() clears the keys and loadRows() replaces the rows they are read
    // from.
    QVariantList keyValues;
    const DatasetRow *current = d->currentRow();
    if (current && !d->keys.isEmpty()) {
        for (const QString &key : d->keys)
            keyValues << d->keyValue(*current, key);
    }
    const int oldPos = d->pos;

    FetchedRows fetched;
    d->fetchAll(fetched);
    d->loadRows(std::move(fetched));

    const int count = int(d->view.size());
    // Used when no key matches: old position 7 with 5 rows left gives 4, and with none left 0.
    int newPos = std::min(oldPos, std::max(count - 1, 0));
    if (!keyValues.isEmpty()) {
        for (int i = 0; i < count; ++i) {
            QVariantList candidate;
            for (const QString &key : d->keys)
                candidate << d->keyValue(d->rows[d->view[i]], key);
            if (candidate == keyValues) {
                newPos = i;
                break;
            }
        }
    }
    // Set directly, since moveCursor() stays silent at an unchanged position although the row
    // there may have new values.
    d->pos = newPos;
    d->bofFlag = newPos == 0;
    emit dataReset();
    if (count > 0)
        d->fireScroll();
}

bool Dataset::isOpen() const
{
    return d->open;
}

Dataset::State Dataset::state() const
{
    return d->state;
}

} // namespace db
