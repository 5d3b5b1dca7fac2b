/*
 * Edits, inserts and deletes rows, writing to the database first and to the loaded rows second.
 * append() or edit() fills the buffer, setFieldValue() changes it, and post() writes it and puts
 * the written row in place. post() consists of writePending() and keepWritten(), which may be
 * called apart but only in this order and with the state still Edit or Insert between them.
 * cancel() drops the buffer instead.
 */
#include "DatasetImpl.h"
#include "db/DbError.h"

namespace db {

namespace {

DatasetRow blankRow(qsizetype fields, qsizetype calc)
{
    DatasetRow row;
    row.values.resize(fields);
    row.calc.resize(calc);
    return row;
}

} // namespace

bool Dataset::Impl::isWritable() const
{
    // Without a key no row could be found again to write it.
    return open && schema.has_value() && !keys.isEmpty();
}

// Pointing calcRow at the row makes currentRow() return it, so the handler reads this row whatever
// the cursor is on. The previous pointer is put back even on an exception, so that a nested run
// does not lose the outer row.
void Dataset::Impl::runCalcFields(DatasetRow &row)
{
    row.calc = QVariantList(calcNames.size());
    if (calcNames.isEmpty() || !q->onCalcFields)
        return;
    DatasetRow *previous = calcRow;
    calcRow = &row;
    try {
        q->onCalcFields(*q);
    } catch (...) {
        calcRow = previous;
        throw;
    }
    calcRow = previous;
}

void Dataset::append()
{
    d->requireOpen();
    if (!d->isWritable())
        throw DbError(QStringLiteral("只读数据集不能修改。"));
    d->checkBrowseMode();
    d->posBeforeInsert = d->pos;
    d->buffer = blankRow(d->fields.size(), d->calcNames.size());
    d->assigned.clear();
    d->editRaw = -1;
    // The state must change before onNewRecord runs, since setFieldValue() accepts values only in
    // Edit or Insert.
    d->setState(State::Insert);
    if (onNewRecord)
        onNewRecord(*this);
    d->fireScroll();
}

void Dataset::insert()
{
    append();
}

void Dataset::edit()
{
    d->requireOpen();
    if (d->state == State::Edit || d->state == State::Insert)
        return;
    if (!d->isWritable())
        throw DbError(QStringLiteral("只读数据集不能修改。"));
    if (d->view.empty()) {
        // Editing an empty data set starts a new row.
        append();
        return;
    }
    if (d->pos >= int(d->view.size()))
        throw DbError(QStringLiteral("没有当前记录。"));
    // Kept as an index into rows, as keepWritten() stores the result there.
    d->editRaw = d->view[d->pos];
    d->buffer = d->ownValues(d->rows[d->editRaw]);
    d->assigned.clear();
    d->setState(State::Edit);
}

void Dataset::setFieldValue(const QString &name, const QVariant &value)
{
    d->requireOpen();
    const int index = d->indexOf(name);
    if (index >= d->fields.size())
        throw DbError(QStringLiteral("字段“%1”不能修改。").arg(name));
    if (d->state != State::Edit && d->state != State::Insert)
        throw DbError(QStringLiteral("数据集不在编辑或插入状态。"));
    QVariant stored = value;
    if (d->moneyNames.contains(d->fields.at(index), Qt::CaseInsensitive) && !value.isNull()) {
        // An amount in units (Money, number or text) becomes exact money.
        try {
            stored = money::Money::fromAmountVariant(value)->toVariant();
        } catch (const std::exception &) {
            throw DbError(QStringLiteral("“%1”不是有效的金额（字段“%2”）。").arg(value.toString(), name));
        }
    }
    d->buffer.values[index] = stored;
    d->assigned.insert(index);
}

void Dataset::post()
{
    writePending();
    keepWritten();
}

void Dataset::writePending()
{
    d->requireOpen();
    if (d->state != State::Edit && d->state != State::Insert)
        throw DbError(QStringLiteral("数据集不在编辑或插入状态。"));
    // Cleared first, so that if this write throws, keepWritten() cannot take over a row from an
    // earlier one.
    d->written.reset();
    if (onBeforePost)
        onBeforePost(*this);
    DatasetRow row = d->state == State::Insert ? d->writeInsert() : d->writeUpdate();
    // Runs on the written row so that calculated fields follow what the write returned, not the
    // buffer.
    d->runCalcFields(row);
    d->written = std::move(row);
}

void Dataset::keepWritten()
{
    if (!d->written || (d->state != State::Edit && d->state != State::Insert))
        throw DbError(QStringLiteral("没有已写入的记录可保留。"));
    // Moved out first, because setState() resets written.
    DatasetRow row = std::move(*d->written);
    d->written.reset();
    d->buffer = DatasetRow();
    d->assigned.clear();
    if (d->state == State::Insert) {
        // A new row goes to the end of rows and view, wherever the cursor stood before.
        d->rows.push_back(std::move(row));
        d->view.push_back(int(d->rows.size()) - 1);
        d->pos = int(d->view.size()) - 1;
        d->bofFlag = false;
        d->setState(State::Browse);
        emit rowInserted(d->pos);
        emit currentChanged(d->pos);
    } else {
        d->rows[d->editRaw] = std::move(row);
        d->setState(State::Browse);
        emit rowChanged(d->pos);
    }
    if (onAfterPost)
        onAfterPost(*this);
}

void Dataset::cancel()
{
    if (d->state == State::Edit) {
        d->buffer = DatasetRow();
        d->assigned.clear();
        d->setState(State::Browse);
        emit rowChanged(d->pos);
    } else if (d->state == State::Insert) {
        d->buffer = DatasetRow();
        d->assigned.clear();
        d->pos = std::min(d->posBeforeInsert, int(d->view.size()));
        d->setState(State::Browse);
        if (d->pos < int(d->view.size()))
            d->fireScroll();
        else
            emit currentChanged(-1);
    }
}

void Dataset::remove()
{
    d->requireOpen();
    if (d->state == State::Insert) {
        // An unposted new row exists only in the buffer, so dropping it is the whole deletion.
        cancel();
        return;
    }
    cancel();
    if (!d->isWritable())
        throw DbError(QStringLiteral("只读数据集不能修改。"));
    if (d->pos >= int(d->view.size()))
        throw DbError(d->view.empty() ? QStringLiteral("数据集为空，不能执行此操作。")
                                      : QStringLiteral("没有当前记录。"));
    if (onBeforeDelete)
        onBeforeDelete(*this);

    const int raw = d->view[d->pos];
    // Comes before the rows are changed, so if it throws they still hold the record.
    d->writeDelete(d->rows[raw]);
    d->rows.erase(d->rows.begin() + raw);
    d->view.erase(d->view.begin() + d->pos);
    // view holds indexes into rows, and those after the removed row moved down by one: view 4, 1,
    // 3 without raw row 1 becomes 3, 2.
    for (int &index : d->view) {
        if (index > raw)
            --index;
    }
    const int removed = d->pos;
    // After removing the last row the cursor steps back to the new last one; in an emptied set pos
    // stays 0 and recNo() gives -1.
    if (d->pos >= int(d->view.size()) && d->pos > 0)
        d->pos = int(d->view.size()) - 1;
    emit rowRemoved(removed);
    if (onAfterDelete)
        onAfterDelete(*this);
    d->fireScroll();
}

// Only while closed, since loadRows() builds the index and each row's calculated values from this
// list.
void Dataset::addCalculatedField(const QString &name)
{
    if (d->open)
        throw DbError(QStringLiteral("数据集已打开，不能添加字段“%1”。").arg(name));
    if (!d->calcNames.contains(name, Qt::CaseInsensitive))
        d->calcNames << name;
}

void Dataset::setCalculatedValue(const QString &name, const QVariant &value)
{
    if (!d->calcRow)
        throw DbError(QStringLiteral("计算字段“%1”只能在计算字段事件中赋值。").arg(name));
    const int index = d->indexOf(name);
    if (index < d->fields.size())
        throw DbError(QStringLiteral("字段“%1”不是计算字段。").arg(name));
    // With 5 fetched fields, index 6 is calc[1].
    d->calcRow->calc[index - int(d->fields.size())] = value;
}

} // namespace db
