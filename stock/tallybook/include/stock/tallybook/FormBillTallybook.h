#pragma once
#include "stock/FormBillBase.h"

class QAction;

namespace stock::tallybook {

// The stock-take bill window (商品盘点): opening (BillType 0), period (1) and
// closing (2) counts of the program's warehouse, with per goods (and per batch
// in a batch-managed warehouse) the book and the counted quantity. Lines are
// entered through the goods look-up or filled from the warehouse's stock or
// from all goods; approval runs sp_SR_TallybookCheck, which makes the counted
// quantities the stock. An opening count asks before New and before approval
// when the current period already holds account data, because its approval
// clears that data. Failures are shown in boxes; nothing is thrown out of a
// handler.
class TfrmBillTallybook : public TfrmBillBase {
    Q_OBJECT
public:
    explicit TfrmBillTallybook(QWidget *parent = nullptr);

    // The opening count's warehouse already has account data in the current period.
    // Throws db::DbError.
    bool HasAccountData();

    void mnuImpStoreClick();
    void mnuImpArticleClick();

    // The header controls under the window's own names.
    QComboBox *cboPdkw, *cboPdlb, *cboPdr;
    QDateEdit *dtpPdrq;
    QTimeEdit *dtpPdsj;
    QAction *mnuImpStore, *mnuImpType, *mnuImpArticle;

protected:
    QString LoadHeaderCombos() override;
    bool AppendPreconditions() override;
    QString CheckHeader() override;
    QString CheckLine(int row) override;
    bool AskApprovalQuestions() override;
    void SetNewLineDefaults(int row) override;
    void FillChosenGoods(int row, const db::Dataset &chosen) override;
    TSelectStatement GoodsStatement() const override;
    void DetailEnter(int row, int column) override;
    QString QuantityField() const override;
    qint64 MergeQuantity(const QVariant &stored) const override;

private:
    bool batchWarehouse() const;
    // Where the operator goes after the goods: batch, cost or counted quantity ("" stays).
    QString fieldAfterGoods() const;
    QString fieldOfColumn(int column) const;
    // The checks before a line is posted: an information box and the column to select.
    bool lineRefusedBeforePost(int row);
    void enterBatch(int row);
    void endOfLine(int row);
    // Adds the rows of a fill (stock or all goods) that the bill does not hold yet.
    void fillLines(const TSelectStatement &select);
    QVariant calculatedField(int row, const QString &field) const;
    // The open period's account-data question of an opening count; false: not confirmed.
    bool confirmOpeningCount(const QString &question);
};

} // namespace stock::tallybook
