// The data module's row editing for the administration forms: edit, checked
// save, cancel and delete of the current row of the catalogue, operator,
// business parameter, card class and count-card package data sets.
#include "TDMod.h"
#include "db/RetriedTransaction.h"
#include "money/Money.h"
#include "patronvault/Operators.h"
#include <stdexcept>

namespace tillora {

struct TDMod::EditableTable {
    const db::Dataset TDMod::*dataset;
    QString table;
    QString key;
};

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (money::Money::holdsMoney(a) || money::Money::holdsMoney(b)) {
        const auto ma = money::Money::fromStoredVariant(a);
        const auto mb = money::Money::fromStoredVariant(b);
        return ma && mb && *ma == *mb;
    }
    return a == b || a.toString() == b.toString();
}

// A column of a row as read; engines differ in the case of unquoted names (ID, id).
QVariant columnOf(const QVariantMap &row, const QString &column)
{
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

} // namespace

const TDMod::EditableTable &TDMod::EditableTableOf(const db::Dataset &ds) const
{
    static const EditableTable tables[] = {
        {&TDMod::ADOQueryMenuType, QStringLiteral("T_菜类库"), QStringLiteral("菜类代码")},
        {&TDMod::ADOQueryMenu, QStringLiteral("T_菜品库"), QStringLiteral("菜品代码")},
        {&TDMod::ADOTableOperUserSet, QStringLiteral("T_收银员"), QStringLiteral("员工代码")},
        {&TDMod::ADOTableSysPare, QStringLiteral("T_经营参数"), QStringLiteral("ID")},
        {&TDMod::ADOTableMemberCardClass, QStringLiteral("T_会员卡分类"), QStringLiteral("类别代码")},
        {&TDMod::ADOQueryServiceCharge, QStringLiteral("T_服务计次充值库"), QStringLiteral("ID")},
    };
    for (const EditableTable &t : tables) {
        if (&(this->*t.dataset) == &ds)
            return t;
    }
    throw std::logic_error("not an administration data set");
}

void TDMod::EditRow(db::Dataset &ds)
{
    EditableTableOf(ds);
    if (ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert)
        return;
    QVariantMap asRead;
    if (!ds.isEmpty()) {
        for (const QString &field : ds.fieldNames())
            asRead.insert(field, ds.fieldByName(field));
    }
    ds.edit();
    m_rowsAsRead.insert(&ds, asRead);
}

bool TDMod::MatchesRowAsRead(const db::Dataset &ds, const EditableTable &table)
{
    const QVariantMap asRead = m_rowsAsRead.value(&ds);
    db::Dataset current(&m_connection);
    current.setMoneyFields(ds.moneyFields());
    current.setSql(QStringLiteral("select * from %1 where %2 = ?").arg(table.table, table.key));
    current.setParamValues({columnOf(asRead, table.key)});
    current.open();
    if (current.recordCount() != 1)
        return false;
    for (const QString &field : current.fieldNames()) {
        if (asRead.contains(field) && !sameValue(asRead.value(field), current.fieldByName(field)))
            return false;
    }
    return true;
}

bool TDMod::KeyTaken(const db::Dataset &ds, const EditableTable &table)
{
    const QVariant key = ds.fieldByName(table.key);
    if (key.isNull())
        return false; // the database numbers the row
    return RunSQL(ADOQuery1, QStringLiteral("select 1 from %1 where %2 = ?").arg(table.table, table.key), {key}, true)
        > 0;
}

TDMod::RowSave TDMod::SaveRow(db::Dataset &ds, const QVariantMap &values)
{
    const EditableTable &table = EditableTableOf(ds);
    EditRow(ds);
    for (auto it = values.begin(); it != values.end(); ++it)
        ds.setFieldValue(it.key(), it.value());
    // A server transaction that met another writer runs again and sees its row;
    // the row goes into the data set only once the transaction has committed,
    // so a run undone at the commit writes it again rather than finding it gone.
    const RowSave result = db::inRetriedTransaction(m_connection, [&] {
        if (ds.state() == db::Dataset::State::Insert) {
            if (KeyTaken(ds, table))
                return RowSave::DuplicateKey;
        } else if (!MatchesRowAsRead(ds, table)) {
            return RowSave::ChangedElsewhere;
        }
        ds.writePending();
        return RowSave::Saved;
    });
    if (result == RowSave::Saved) {
        ds.keepWritten();
        m_rowsAsRead.remove(&ds);
    }
    return result;
}

void TDMod::CancelRow(db::Dataset &ds)
{
    EditableTableOf(ds);
    ds.cancel();
    m_rowsAsRead.remove(&ds);
}

void TDMod::DeleteRow(db::Dataset &ds)
{
    EditableTableOf(ds);
    if (!ds.isOpen() || ds.isEmpty())
        return;
    if (&ds == &ADOTableOperUserSet && ds.state() != db::Dataset::State::Insert
        && ds.asString(QStringLiteral("员工代码")) == patronvault::kSystemOperatorCode)
        return;
    m_rowsAsRead.remove(&ds);
    ds.remove();
}

} // namespace tillora
