/*
 * Builds the list of visible rows from the fetched ones and keeps the cursor valid when filter or
 * sort changes. The view holds raw indexes into rows, so filtering and sorting never move the rows
 * themselves. setFilter() and setSort() first settle a pending edit, then rebuild the view, place
 * the cursor and only then emit signals, so listeners see a consistent state. On a closed data set
 * they just store the setting.
 */
#include "DatasetImpl.h"
#include "ValueCompare.h"
#include "db/DbError.h"
#include <algorithm>

namespace db {

namespace {

struct SortKey {
    int index;
    bool descending;
};

QString unquoted(QString name)
{
    name = name.trimmed();
    // Strips one enclosing pair, so [Unit Price] becomes Unit Price; the size test keeps a lone
    // quote from counting as both ends.
    if (name.size() >= 2
        && ((name.startsWith(u'[') && name.endsWith(u']'))
            || (name.startsWith(u'"') && name.endsWith(u'"'))))
        name = name.mid(1, name.size() - 2);
    return name;
}

// "field [ASC|DESC], ..." against the data set's fields.
QList<SortKey> parseSort(const QString &spec, const std::function<int(const QString &)> &indexOf)
{
    QList<SortKey> keys;
    for (const QString &piece : spec.split(u',', Qt::SkipEmptyParts)) {
        QString name = piece.trimmed();
        bool descending = false;
        // Only the last word can be a direction: "Unit Price DESC" sorts Unit Price descending,
        // while "Unit Price" keeps both words as the name.
        const qsizetype space = name.lastIndexOf(u' ');
        if (space > 0) {
            const QString direction = name.mid(space + 1);
            if (direction.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
                descending = true;
                name.truncate(space);
            } else if (direction.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0) {
                name.truncate(space);
            }
        }
        name = unquoted(name);
        if (!name.isEmpty())
            keys.append({indexOf(name), descending});
    }
    return keys;
}

} // namespace

void Dataset::Impl::rebuildView()
{
    view.clear();
    view.reserve(rows.size());
    for (int raw = 0; raw < int(rows.size()); ++raw) {
        if (!filter || filter(*q, raw))
            view.push_back(raw);
    }
    if (sortSpec.trimmed().isEmpty())
        return;
    const QList<SortKey> keys = parseSort(sortSpec, [this](const QString &n) { return indexOf(n); });
    // Each row's sort values read once, then the rows ordered by them.
    const size_t width = size_t(keys.size());
    // A flat table with width values per row: with two keys, the row at place 3 has its values at
    // 6 and 7.
    std::vector<QVariant> values;
    values.reserve(view.size() * width);
    for (int raw : view) {
        for (const SortKey &key : keys)
            values.push_back(valueOf(rows[raw], key.index));
    }
    std::vector<int> order(view.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Rows equal in all keys keep their fetch order, since the view was filled in that order and
    // the sort is stable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t k = 0; k < width; ++k) {
            const int c = compareValues(values[size_t(a) * width + k], values[size_t(b) * width + k]);
            if (c != 0)
                return keys[qsizetype(k)].descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<int> sorted;
    sorted.reserve(order.size());
    for (int i : order)
        sorted.push_back(view[size_t(i)]);
    view = std::move(sorted);
}

void Dataset::setFilter(RowPredicate predicate)
{
    // If posting the edit throws, the old filter stays in force.
    if (d->open)
        d->checkBrowseMode();
    d->filter = std::move(predicate);
    if (!d->open)
        return;
    d->rebuildView();
    d->pos = 0;
    d->bofFlag = true;
    emit dataReset();
    if (!d->view.empty())
        d->fireScroll();
    else
        emit currentChanged(-1);
}

void Dataset::clearFilter()
{
    setFilter(nullptr);
}

void Dataset::setSort(const QString &sortSpec)
{
    if (d->open)
        d->checkBrowseMode();
    const QString previous = d->sortSpec;
    d->sortSpec = sortSpec;
    if (!d->open)
        return;
    // Positions change with the sort but raw indexes do not, so the raw index is what finds the
    // current row again; -1 stands for eof.
    const int currentRaw = d->pos < int(d->view.size()) ? d->view[d->pos] : -1;
    try {
        d->rebuildView();
    } catch (...) {
        // An unknown field throws after the view was refilled but not sorted, so the previous
        // order is rebuilt before the error passes on.
        d->sortSpec = previous;
        d->rebuildView();
        throw;
    }
    const auto it = std::find(d->view.begin(), d->view.end(), currentRaw);
    // At eof, or when the filter no longer admits the row, the cursor goes to the first row.
    d->pos = it == d->view.end() ? 0 : int(it - d->view.begin());
    d->bofFlag = d->pos == 0;
    emit dataReset();
    if (!d->view.empty())
        d->fireScroll();
}

QString Dataset::sort() const
{
    return d->sortSpec;
}

} // namespace db
