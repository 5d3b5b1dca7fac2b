/*
 * Searches the shown cells of a table view for a text and moves the grid's current cell to the
 * hit. The dialog turns its controls into a text and an options value, and the free search
 * function works from those and a starting index without changing the grid. Each click starts from
 * the grid's current cell, which the last hit became, so repeated clicks walk through the matches
 * and wrap round at the end.
 */
#include "stock/GridFind.h"
#include "stock/ShareUnit.h"
#include "ui/GuardedHandler.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace stock {
namespace {

bool matches(const QString &shown, const QString &text, const TGridFindOptions &options)
{
    const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (options.match) {
    case TGridFindOptions::Match::WholeField: return shown.compare(text, cs) == 0;
    case TGridFindOptions::Match::FieldStart: return shown.startsWith(text, cs);
    // Leaves the switch for the contains test below, which also serves an option value outside the
    // enum.
    case TGridFindOptions::Match::AnyPart: break;
    }
    return shown.contains(text, cs);
}

} // namespace

// Returns an invalid index when there is no model, no text, no rows, no column to search or no
// match. An invalid from searches all shown columns from the first cell, even when
// options.allColumns is off.
QModelIndex FindInGrid(const QTableView &grid, const QModelIndex &from, const QString &text,
                       const TGridFindOptions &options)
{
    const QAbstractItemModel *model = grid.model();
    if (!model || text.isEmpty())
        return {};
    const int rows = model->rowCount();
    // The shown columns in the order they show.
    QList<int> columns;
    const QHeaderView *titles = grid.horizontalHeader();
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int column = titles->logicalIndex(visual);
        // With the search limited to one column and that column hidden, the list stays empty and
        // nothing is found.
        if (!grid.isColumnHidden(column) && (options.allColumns || !from.isValid() || column == from.column()))
            columns << column;
    }
    if (rows == 0 || columns.isEmpty())
        return {};
    // Cells are numbered row by row; the search starts after from's cell.
    const qsizetype cells = qsizetype(rows) * columns.size();
    qsizetype start = 0;
    if (from.isValid()) {
        const qsizetype at = columns.indexOf(from.column());
        // With 3 shown columns, from at row 2 and second in the list gives 2 * 3 + 1 + 1 = 8, the
        // cell to its right. A from column that is not listed counts as the last one, so the
        // search starts with the next row.
        start = qsizetype(from.row()) * columns.size() + (at < 0 ? columns.size() - 1 : at) + 1;
    }
    for (qsizetype step = 0; step < cells; ++step) {
        // The modulo wraps past the last cell, so from's own cell is tested last and a sole match
        // is found again.
        const qsizetype cell = (start + step) % cells;
        const QModelIndex index = model->index(int(cell / columns.size()), columns.at(cell % columns.size()));
        if (matches(index.data(Qt::DisplayRole).toString(), text, options))
            return index;
    }
    return {};
}

TfrmGridFind::TfrmGridFind(QTableView *grid, const QString &text, const TGridFindOptions &options, QWidget *parent)
    : QDialog(parent), m_grid(grid)
{
    setWindowTitle(QStringLiteral("查找"));
    edtFind = new QLineEdit(text, this);
    edtFind->setMinimumWidth(220);
    cboScope = new QComboBox(this);
    cboScope->addItems({QStringLiteral("当前列"), QStringLiteral("所有列")});
    cboScope->setCurrentIndex(options.allColumns ? 1 : 0);
    cboMatch = new QComboBox(this);
    cboMatch->addItems({QStringLiteral("任意部分"), QStringLiteral("整个字段"), QStringLiteral("字段开头")});
    // The items must stand in the numeric order of the Match enum, because the index is cast to
    // and from it here and in options().
    cboMatch->setCurrentIndex(int(options.match));
    chkCase = new QCheckBox(QStringLiteral("区分大小写"), this);
    chkCase->setChecked(options.caseSensitive);
    btnFindNext = new QPushButton(QStringLiteral("查找下一个"), this);
    btnFindNext->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("查找内容:"), edtFind);
    fields->addRow(QStringLiteral("查找范围:"), cboScope);
    fields->addRow(QStringLiteral("匹配方式:"), cboMatch);
    fields->addRow(QString(), chkCase);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnFindNext);
    buttons->addWidget(btnClose);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    edtFind->selectAll();
    ui::connectGuarded(btnFindNext, &QPushButton::clicked, this, &TfrmGridFind::btnFindNextClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmGridFind::text() const
{
    return edtFind->text();
}

TGridFindOptions TfrmGridFind::options() const
{
    TGridFindOptions options;
    options.allColumns = cboScope->currentIndex() == 1;
    options.match = TGridFindOptions::Match(cboMatch->currentIndex());
    options.caseSensitive = chkCase->isChecked();
    return options;
}

void TfrmGridFind::btnFindNextClick()
{
    const QString wanted = text();
    if (wanted.isEmpty())
        return;
    const QModelIndex found = FindInGrid(*m_grid, m_grid->currentIndex(), wanted, options());
    if (!found.isValid()) {
        AppMessage.ShowInfo(QStringLiteral("未找到“%1”。").arg(wanted));
        return;
    }
    // The hit becomes the start of the next search.
    m_grid->setCurrentIndex(found);
    m_grid->scrollTo(found);
}

} // namespace stock
