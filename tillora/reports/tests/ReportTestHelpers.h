#pragma once
#include "db/Dataset.h"
#include "print/DisplayMask.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QStringList>
#include <QTest>

namespace tillora {

// One column of every row of a data set as the reports print it: money with
// two decimals, everything else as the database gives it.
inline QStringList column(db::Dataset &ds, const QString &field)
{
    QStringList values;
    const bool money = ds.moneyFields().contains(field);
    for (int row = 0; row < ds.recordCount(); ++row)
        values << print::formatValue(ds.valueAt(row, field), money ? QStringLiteral("0.00") : QString());
    return values;
}

// Picks an entry of a drop-down list as the operator does.
inline void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Clicks a row of a grid.
inline void clickRow(QAbstractItemView *grid, int row)
{
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace tillora
