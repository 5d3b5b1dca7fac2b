/*
 * Moves the cursor over the loaded rows and reads their values. pos indexes view, whose entries
 * index rows; pos equal to the view's size means past the end. Reads of the current record go
 * through currentRow(), which picks the row under calculation, then the edit buffer, then the row
 * at the cursor, and valueOf() gets the cell. A pending edit is posted before the cursor moves,
 * and an exception from that post stops the move. Names are resolved through a case-insensitive
 * index that rebuildIndex() makes on each load.
 */
#include "DatasetImpl.h"
#include "ValueCompare.h"
#include "db/DbError.h"

namespace db {

void Dataset::Impl::requireOpen() const
{
    if (!open)
        throw DbError(QStringLiteral("数据集已关闭，不能执行此操作。"));
}

int Dataset::Impl::indexOf(const QString &name) const
{
    const int index = findIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("找不到字段“%1”。").arg(name));
    return index;
}

int Dataset::Impl::findIndex(const QString &name) const
{
    // Grids, footers and filters ask for the same few names row after row:
    // the name as spelt is looked up once, not lower-cased on every call.
    const auto known = namesLookedUp.constFind(name);
    if (known != namesLookedUp.constEnd())
        return known.value();
    const int index = fieldIndex.value(name.toLower(), -1);
    // Misses are kept as -1 too, so rebuildIndex() must empty this cache whenever the fields
    // change.
    namesLookedUp.insert(name, index);
    return index;
}

void Dataset::Impl::rebuildIndex()
{
    fieldIndex.clear();
    namesLookedUp.clear();
    // A name selected twice reads its first column.
    for (int i = int(fields.size()) - 1; i >= 0; --i)
        fieldIndex.insert(fields.at(i).toLower(), i);
    // Calculated fields follow the fetched ones: with 5 fields, the first has index 5. A clash
    // between the two would make one unreachable, so it is an error.
    for (int i = 0; i < calcNames.size(); ++i) {
        const QString key = calcNames.at(i).toLower();
        if (fieldIndex.contains(key))
            throw DbError(QStringLiteral("字段名“%1”重复。").arg(calcNames.at(i)));
        fieldIndex.insert(key, int(fields.size()) + i);
    }
}

// The order matters: while a calculated field handler runs, its row wins even over an open edit.
// Returns null when there is no row or the cursor is past the end.
const DatasetRow *Dataset::Impl::currentRow() const
{
    if (calcRow)
        return calcRow;
    if (state == State::Edit || state == State::Insert)
        return &buffer;
    if (pos >= 0 && pos < int(view.size()))
        return &rows[view[pos]];
    return nullptr;
}

// A row with stored >= 0 takes fetched fields from the shared cell store, others from their own
// values; calculated values sit in the row itself either way. A list that is too short reads as
// null.
QVariant Dataset::Impl::valueOf(const DatasetRow &row, int index) const
{
    if (index < fields.size()) {
        if (row.stored >= 0)
            return fetched.value(row.stored, index);
        return index < row.values.size() ? row.values.at(index) : QVariant();
    }
    const int calc = index - int(fields.size());
    return calc < row.calc.size() ? row.calc.at(calc) : QVariant();
}

QVariant Dataset::Impl::rowidOf(const DatasetRow &row) const
{
    return row.stored >= 0 ? fetched.rowid(row.stored) : row.rowid;
}

// The copy does not carry over stored, so valueOf() reads its own values and they can be changed.
DatasetRow Dataset::Impl::ownValues(const DatasetRow &row) const
{
    if (row.stored < 0)
        return row;
    DatasetRow own;
    own.values.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        own.values.append(fetched.value(row.stored, i));
    own.calc = row.calc;
    own.rowid = fetched.rowid(row.stored);
    return own;
}

QVariant Dataset::Impl::keyValue(const DatasetRow &row, const QString &key) const
{
    if (keyIsRowid)
        return rowidOf(row);
    return valueOf(row, indexOf(key));
}

void Dataset::Impl::setState(State s)
{
    if (state == s)
        return;
    state = s;
    written.reset(); // a written row is kept only from the state that wrote it
    emit q->stateChanged();
}

void Dataset::Impl::fireScroll()
{
    emit q->currentChanged(q->recNo());
    if (q->onAfterScroll)
        q->onAfterScroll(*q);
}

// Stays silent when the position is unchanged. Handlers run inside this call, so callers set
// bofFlag beforehand. Past the end only currentChanged(-1) goes out, without onAfterScroll.
void Dataset::Impl::moveCursor(int newPos)
{
    if (newPos == pos)
        return;
    pos = newPos;
    if (pos < int(view.size()))
        fireScroll();
    else
        emit q->currentChanged(-1);
}

void Dataset::Impl::checkBrowseMode()
{
    if (state == State::Edit || state == State::Insert)
        q->post();
}

int Dataset::recordCount() const
{
    return d->open ? int(d->view.size()) : 0;
}

bool Dataset::isEmpty() const
{
    return recordCount() == 0;
}

int Dataset::recNo() const
{
    if (!d->open)
        return -1;
    // The new row counts as the one after the last: with 3 rows it is 3, the number keepWritten()
    // then gives it.
    if (d->state == State::Insert)
        return int(d->view.size());
    return d->pos < int(d->view.size()) ? d->pos : -1;
}

void Dataset::first()
{
    d->requireOpen();
    d->checkBrowseMode();
    d->bofFlag = true;
    d->moveCursor(0);
}

void Dataset::last()
{
    d->requireOpen();
    d->checkBrowseMode();
    const int count = int(d->view.size());
    d->bofFlag = count <= 1;
    d->moveCursor(std::max(count - 1, 0));
}

void Dataset::next()
{
    d->requireOpen();
    d->checkBrowseMode();
    // The last step goes from the last row to the position past it, 2 to 3 with 3 rows, and makes
    // eof() true.
    if (d->pos < int(d->view.size())) {
        d->bofFlag = false;
        d->moveCursor(d->pos + 1);
    }
}

void Dataset::prior()
{
    d->requireOpen();
    d->checkBrowseMode();
    // Reaching row 0 does not yet set bofFlag; only a further call there does, so a backward loop
    // until bof() still visits the first row.
    if (d->pos > 0) {
        d->bofFlag = false;
        d->moveCursor(std::min(d->pos, int(d->view.size())) - 1);
    } else {
        d->bofFlag = true;
    }
}

// row may equal the count, which puts the cursor past the end.
void Dataset::moveTo(int row)
{
    d->requireOpen();
    const int count = int(d->view.size());
    if (row < 0 || row > count)
        throw DbError(QStringLiteral("第%1行超出范围（0..%2）。").arg(row).arg(count));
    d->checkBrowseMode();
    d->bofFlag = row == 0;
    d->moveCursor(row);
}

bool Dataset::eof() const
{
    if (!d->open)
        return true;
    if (d->state == State::Insert)
        return false;
    return d->pos >= int(d->view.size());
}

bool Dataset::bof() const
{
    if (!d->open)
        return true;
    if (d->state == State::Insert)
        return false;
    return d->bofFlag || d->view.empty();
}

QStringList Dataset::fieldNames() const
{
    return d->fields + d->calcNames;
}

bool Dataset::hasField(const QString &name) const
{
    if (d->open)
        return d->findIndex(name) >= 0;
    return d->calcNames.contains(name, Qt::CaseInsensitive);
}

QVariant Dataset::fieldByName(const QString &name) const
{
    d->requireOpen();
    const int index = d->indexOf(name);
    const DatasetRow *row = d->currentRow();
    return row ? d->valueOf(*row, index) : QVariant();
}

QString Dataset::asString(const QString &name) const
{
    const QVariant v = fieldByName(name);
    return v.isNull() ? QString() : v.toString();
}

int Dataset::asInteger(const QString &name) const
{
    const QVariant v = fieldByName(name);
    if (v.isNull())
        return 0;
    bool ok = false;
    const int value = v.toInt(&ok);
    if (ok)
        return value;
    // Whole numbers stored as REAL or text such as "12.0".
    const double real = v.toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("“%1”不是有效的整数（字段“%2”）。")
                          .arg(v.toString(), name));
    // Cuts toward zero: text "12.7" gives 12.
    return int(real);
}

money::Money Dataset::asMoney(const QString &name) const
{
    const QVariant v = fieldByName(name);
    try {
        // A null cell reads as a zero amount.
        return money::Money::fromStoredVariant(v).value_or(money::Money());
    } catch (const std::exception &) {
        throw DbError(QStringLiteral("“%1”不是以万分之一为单位存放的金额（字段“%2”）。")
                          .arg(v.toString(), name));
    }
}

double Dataset::asFloat(const QString &name) const
{
    const QVariant v = fieldByName(name);
    if (v.isNull())
        return 0;
    bool ok = false;
    const double value = v.toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("“%1”不是有效的数值（字段“%2”）。")
                          .arg(v.toString(), name));
    return value;
}

bool Dataset::asBoolean(const QString &name) const
{
    const QVariant v = fieldByName(name);
    return v.isNull() ? false : v.toBool();
}

bool Dataset::isNull(const QString &name) const
{
    return fieldByName(name).isNull();
}

// Reads the row as loaded or last posted, not the edit buffer. An unknown name throws, but a row
// out of range gives a null value.
QVariant Dataset::valueAt(int row, const QString &name) const
{
    d->requireOpen();
    const int index = d->indexOf(name);
    if (row < 0 || row >= int(d->view.size()))
        return {};
    return d->valueOf(d->rows[d->view[row]], index);
}

// rawRow counts in rows, not in view, so the position a record has on show does not matter here.
QVariant Dataset::rawValue(int rawRow, const QString &name) const
{
    d->requireOpen();
    const int index = d->indexOf(name);
    if (rawRow < 0 || rawRow >= int(d->rows.size()))
        return {};
    return d->valueOf(d->rows[rawRow], index);
}

bool Dataset::locate(const QString &field, const QVariant &value, int options)
{
    return locate(QStringList{field}, QVariantList{value}, options);
}

bool Dataset::locate(const QStringList &fields, const QVariantList &values, int options)
{
    d->requireOpen();
    if (fields.size() != values.size())
        throw DbError(QStringLiteral("定位记录时每个字段需要一个值。"));
    QList<int> indexes;
    // Names are resolved before the post, so an unknown one throws with the pending edit
    // untouched.
    for (const QString &field : fields)
        indexes << d->indexOf(field);
    d->checkBrowseMode();
    // Searches from the first row, wherever the cursor is, and stops at the first match; without
    // one the cursor stays. An empty field list matches the first row.
    for (int i = 0; i < int(d->view.size()); ++i) {
        const DatasetRow &row = d->rows[d->view[i]];
        bool all = true;
        for (int f = 0; f < indexes.size() && all; ++f)
            all = valueMatches(d->valueOf(row, indexes.at(f)), values.at(f),
                               options & CaseInsensitive, options & PartialKey);
        if (all) {
            d->bofFlag = i == 0;
            d->moveCursor(i);
            return true;
        }
    }
    return false;
}

} // namespace db
