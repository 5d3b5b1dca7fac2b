#pragma once
#include "stock/GridFooter.h"

namespace stock {

class TBillLines;

// The footer row under a grid of bill lines: each shown column's footer
// ("合    计:" or the exact sum of its lines, see TBillLines::footerText),
// brought up to date once per turn of the event loop however many lines
// changed. Hidden when no shown column has a footer. Nothing here throws.
class TBillLinesFooter : public TGridFooter {
    Q_OBJECT
public:
    // grid shows lines; the footer goes in the layout under it.
    TBillLinesFooter(QTableView *grid, TBillLines *lines, QWidget *parent = nullptr);

    // The footer under the line column field ("" when none or not shown), as it is now.
    QString textOf(const QString &field);

private:
    void linesChanged();
    void refresh();

    TBillLines *m_lines;
    bool m_pending = false;
};

} // namespace stock
