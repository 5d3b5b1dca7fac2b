#pragma once
#include "db/Dataset.h"
#include "stock/GridFind.h"
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

class QTableView;
namespace db {
class DatasetModel;
}

namespace stock {

class TGridFooter;
class TGroupedHeader;

// The colours of a query grid; an invalid colour leaves the style's own.
struct TQueryGridColours {
    QColor background;
    QColor title;
    QColor footer;
};

// One column of a query grid.
struct TQueryColumn {
    enum class Footer { None, Text, Sum };

    TQueryColumn(QString field, QString title, QString displayFormat = {},
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, Footer footer = Footer::None,
                 QString footerText = {})
        : field(std::move(field)), title(std::move(title)), displayFormat(std::move(displayFormat)),
          alignment(alignment), footer(footer), footerText(std::move(footerText))
    {
    }

    QString field;
    QString title;         // "期初|数量": "数量" under the group title "期初" (TGroupedHeader)
    QString displayFormat; // "0.00" for amounts; empty shows the exact value
    Qt::Alignment alignment;
    Footer footer;
    QString footerText;      // Footer::Text
    bool titleButton = true; // a title click sorts by the column
};

// The read-only list of the stock query windows: a grid over a data set with
// a footer row of fixed texts and exact sums of the rows the data set's
// filter keeps. The grid's row follows the data set's current row and the
// other way round; a title click sorts (ascending, then descending) while the
// data set is open and not empty; Ctrl+F opens the find dialog. Nothing here
// throws.
class TQueryGrid : public QWidget {
    Q_OBJECT
public:
    TQueryGrid(db::Dataset *dataset, const TQueryGridColours &colours, QWidget *parent = nullptr);

    void setColumns(const QList<TQueryColumn> &columns);
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    // The text colour of a visible row (default: none).
    void setRowColour(std::function<QColor(const db::Dataset &, int row)> colour);

    // The footer's text under the column of field ("" when none).
    QString footerText(const QString &field) const;
    // The sort marker of the column clicked last: 1 ascending, -1 descending, 0 none.
    void titleClick(int column);
    int columnOf(const QString &field) const;

    // The find dialog (TfrmGridFind) over the grid, with the text and options
    // of the last find; the grid has the focus again when it closes.
    void showFind();

    QTableView *view() const { return m_view; }
    TGroupedHeader *titles() const { return m_titles; }
    TGridFooter *footer() const { return m_footer; }

private:
    void updateFooter();
    void showCurrentRow(int row);

    db::Dataset *m_dataset;
    db::DatasetModel *m_model;
    class RowColourModel *m_colours;
    QTableView *m_view;
    TGroupedHeader *m_titles;
    TGridFooter *m_footer;
    QList<TQueryColumn> m_columns;
    int m_sortColumn = -1;
    bool m_ascending = false;
    QString m_findText;
    TGridFindOptions m_findOptions;
};

} // namespace stock
