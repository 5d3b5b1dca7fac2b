/*
 * Works out the text a cell visibly shows, shortened to the room its column leaves, so that a test
 * can tell when a value is cut off.
 */
#include "ui/testing/GridText.h"
#include <QFontMetrics>
#include <QStyle>

namespace ui::testing {

QString shownCellText(const QAbstractItemView *view, const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    QFont font = view->font();
    if (const QVariant cellFont = index.data(Qt::FontRole); cellFont.isValid())
        font = cellFont.value<QFont>();
    // With a frame margin of 1 each side loses 2 pixels, so a 90-pixel column leaves 86 for the
    // text.
    const int room = view->visualRect(index).width() - 2 * margin;
    return QFontMetrics(font).elidedText(text, view->textElideMode(), room);
}

QString shownCellText(const QAbstractItemView *view, int row, const QString &title)
{
    const QAbstractItemModel *model = view->model();
    // The first column with this title wins; an unknown title gives a null string.
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == title)
            return shownCellText(view, model->index(row, column));
    }
    return {};
}

} // namespace ui::testing
