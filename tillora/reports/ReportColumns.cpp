/*
 * Turns column tables into printed captions, printed fields and grid columns. Captions and fields
 * each add up the widths from zero with the same padding, so one table passed to both gives
 * columns that line up without passing positions between them.
 */
#include "ReportColumns.h"

namespace tillora {

namespace {

// Room between a column's text and the rules at its edges.
constexpr double kCellPaddingMm = 1.0;

// Names count from 1, so index 0 gives QRDBText1; callers can look a field up by that name.
QString objectName(const char *prefix, int index)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(index + 1);
}

} // namespace

QList<double> addColumnCaptions(print::Band &band, std::span<const ReportColumn> columns, double rowHeightMm,
                                double yMm)
{
    // A negative y means the bottom row of the band: a band 10 mm high with 5 mm rows puts the
    // captions at 5.
    const double y = yMm < 0 ? band.height() - rowHeightMm : yMm;
    QList<double> edges;
    double left = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        edges << left;
        band.addText(objectName("QRLabelColumn", int(i)),
                     {left + kCellPaddingMm, y, columns[i].widthMm - 2 * kCellPaddingMm, rowHeightMm},
                     QString::fromUtf8(columns[i].caption))
            .setFontSize(kReportFontPx)
            .setBold()
            .setAlignment(columns[i].number ? Qt::AlignRight : Qt::AlignLeft);
        left += columns[i].widthMm;
    }
    // The closing edge makes the list one longer than the columns: widths 26, 14 and 13 give 0,
    // 26, 40 and 53.
    edges << left;
    return edges;
}

void addColumnFields(print::Band &band, std::span<const ReportColumn> columns, const QString &dataset,
                     double rowHeightMm)
{
    double left = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        print::TextObject &field =
            band.addField(objectName("QRDBText", int(i)),
                          {left + kCellPaddingMm, 0, columns[i].widthMm - 2 * kCellPaddingMm, rowHeightMm}, dataset,
                          QString::fromUtf8(columns[i].field));
        field.setFontSize(kReportFontPx).setAlignment(columns[i].number ? Qt::AlignRight : Qt::AlignLeft);
        // The mask is separate from alignment, so a money column must also set number to be
        // right-aligned in print.
        if (columns[i].money)
            field.setMask(QStringLiteral("0.00"));
        left += columns[i].widthMm;
    }
}

QList<db::DatasetModel::Column> gridColumns(std::initializer_list<GridColumn> columns)
{
    QList<db::DatasetModel::Column> list;
    for (const GridColumn &c : columns) {
        db::DatasetModel::Column column;
        column.field = QString::fromUtf8(c.field);
        column.title = QString::fromUtf8(c.title);
        // Columns without the money flag keep the model's default format and alignment.
        if (c.money) {
            column.displayFormat = QStringLiteral("0.00");
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        list << column;
    }
    return list;
}

} // namespace tillora
