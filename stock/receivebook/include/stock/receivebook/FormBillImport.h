#pragma once
#include "stock/FormBillBase.h"
#include "stock/receivebook/ImportRules.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace stock::receivebook {

// Receivebook's window "商品入库": the stock-in bills of the command line's
// warehouse, of one stock-in type. Types 1-4 start from an approved source
// document (purchase order or stock-out bill of another warehouse) whose
// lines are copied with unit and price conversion; saving a new bill
// consumes its source in the save's transaction; approval is
// sp_SR_ImportCheck. Errors are shown in boxes; nothing is thrown out of a
// handler.
class TfrmBillImport : public TfrmBillBase {
    Q_OBJECT
public:
    explicit TfrmBillImport(QWidget *parent = nullptr);

    // Picks a source document, reads it again and copies its lines into the
    // new bill; error: the text New shows before it cancels.
    void ImportSourceBill(bool &cancelled, QString &error);

    QComboBox *cboCkkw;   // counterpart
    QLabel *lblCkkw;
    QLineEdit *edtLydh;   // source number, always read-only
    QComboBox *cboCkkw2;  // list criterion
    QLabel *lblCkkw2;

protected:
    QString LoadHeaderCombos() override;
    QStringList CounterpartConditions(QVariantList &params) override;
    void ApplyEditMode(int m) override;
    void ShowOwnHeader(const db::Dataset &info) override;
    bool PrepareNewBill() override;
    QString CheckHeader() override;
    QString CheckLine(int row) override;
    void OwnHeaderColumns(QVariantMap &columns) override;
    void SaveOwnWrites(db::Connection &conn) override;
    void SetNewLineDefaults(int row) override;
    void FillChosenGoods(int row, const db::Dataset &chosen) override;
    TSelectStatement GoodsStatement() const override;
    QString ChosenGoodsColumn() const override;
    void DetailEnter(int row, int column) override;
    QWidget *EditFocus(int mode) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildOwnControls();
    void setLineColumns();
    bool withSource() const { return SourceOf(StoreRoom.KuFangLB, BillType).kind != TSourceKind::None; }
    bool linesFromSource() const { return BillType >= 2; }
    QString fillCounterparts();
    QString checkSourceForSave();
    // Line entry.
    QString cellCheck(int row, const QString &field, const QVariant &value);
    std::optional<TPostRefusal> postLine(int row);
    bool postOrShow(int row);
    void batchStep(int row);
    bool expiryStep(int row);
    bool costStep(int row);
    void normaliseExpiry(int row);
    void setDecimal(int row, const QString &field, qint64 value);
    // Source documents.
    TSelectStatement sourceList(const TImportSource &source) const;
    TSelectStatement sourceLines(const TImportSource &source, const QString &number) const;
    QString copySourceLines(const TImportSource &source, const QString &number);

    QString fieldAt(int visibleColumn) const;
    // The warehouse's stored batch of a goods (expiry, cost); nothing when
    // there is none. Throws db::DbError.
    struct TStoredBatch {
        QString expiry;
        qint64 cost = 0;
    };
    std::optional<TStoredBatch> storedBatch(const QVariant &code, const QString &batch) const;

    bool m_savingNew = false;  // the save under way is of a new bill
    bool m_normalising = false; // a posted line is being rewritten
};

} // namespace stock::receivebook
