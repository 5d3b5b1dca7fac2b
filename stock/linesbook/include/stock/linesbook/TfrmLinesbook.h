#pragma once
#include "stock/FormMovementQuery.h"

namespace stock::linesbook {

// The stock movement detail window: one line per stock-out ("出库") or
// stock-in ("入库") movement of the date range.
class TfrmLinesbook : public TfrmMovementQuery {
    Q_OBJECT
public:
    explicit TfrmLinesbook(QWidget *parent = nullptr);

    void RzTypeChange();

    QComboBox *RzType;

protected:
    TSelectStatement ListStatement(const QString &warehouse, const QDate &start, const QDate &end) const override;
    QString TemplateName() const override { return QStringLiteral("商品收支明细查询.fr3"); }
    TRepArrayVariable OwnVariables() const override;
};

// The movement lines of a warehouse in [start, end): stock-in movements
// (v_SR_LinesbookImport) when receipts, else stock-out movements
// (v_SR_LinesbookExport); ordered by ShangPinBM, MingXiLBBM, LeiBieBM.
TSelectStatement LinesbookStatement(bool receipts, const QString &warehouse, const QDate &start, const QDate &end);

} // namespace stock::linesbook
