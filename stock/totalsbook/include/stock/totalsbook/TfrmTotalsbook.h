#pragma once
#include "stock/FormMovementQuery.h"

namespace stock::totalsbook {

// The stock movement summary window: per goods the opening stock, receipts,
// issues and closing stock of the date range, with footer sums.
class TfrmTotalsbook : public TfrmMovementQuery {
    Q_OBJECT
public:
    explicit TfrmTotalsbook(QWidget *parent = nullptr);

protected:
    TSelectStatement ListStatement(const QString &warehouse, const QDate &start, const QDate &end) const override;
    QString TemplateName() const override { return QStringLiteral("商品收支汇总查询.fr3"); }
};

} // namespace stock::totalsbook
