#pragma once
#include "db/DatasetModel.h"
#include "print/Band.h"
#include <QList>
#include <initializer_list>
#include <span>

namespace tillora {

// A column of a printed report: header caption, field, width in millimetres;
// numbers are right-aligned, money printed with two decimals.
struct ReportColumn {
    const char *caption;
    const char *field;
    double widthMm;
    bool number = false;
    bool money = false;
};

inline constexpr double kReportFontPx = 9;

// The captions side by side from the left margin at height y of the band;
// returns each column's left edge and, last, the right edge of the last.
QList<double> addColumnCaptions(print::Band &band, std::span<const ReportColumn> columns, double rowHeightMm,
                                double yMm = -1);
// The fields of the data set, one per column, at the captions' places.
void addColumnFields(print::Band &band, std::span<const ReportColumn> columns, const QString &dataset,
                     double rowHeightMm = 5);

// A grid column: field, title; money shows two decimals, numbers right-aligned.
struct GridColumn {
    const char *field;
    const char *title;
    bool money = false;
};
QList<db::DatasetModel::Column> gridColumns(std::initializer_list<GridColumn> columns);

} // namespace tillora
