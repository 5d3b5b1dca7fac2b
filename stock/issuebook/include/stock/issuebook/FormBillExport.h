#pragma once
#include "stock/FormBillBase.h"

class QTableView;

namespace stock::issuebook {

// The stock-out bill window of Issuebook: bills of one type (BillType, see
// ExportRules.h) for the program's warehouse (StoreRoom). Requisition,
// transfer, code-list and sales issues carry plain lines (SR_ExportDetail);
// loss and return bills batch lines (SR_ExportDetailBatch) with batch, expiry
// and cost. Requisitions and transfers can copy an approved request's lines
// (ImportSourceBill); saving consumes the request. Approval is
// sp_SR_ExportCheck. The lines of the bill's kind are the base's
// QryBillDetail in dbgBillDetail; the other kind shows read-only beside them.
// Handlers show their failures in boxes; nothing is thrown out of them.
class TfrmBillExport : public TfrmBillBase {
    Q_OBJECT
public:
    explicit TfrmBillExport(int billType, QWidget *parent = nullptr);

    int BatchCount = 0;
    bool SkipStockCheck = false;

    // Counterpart and source.
    QLabel *lblRkkw, *lblRkkw2, *lblLydh;
    QComboBox *cboRkkw, *cboRkkw2;
    QLineEdit *edtLydh;
    QToolButton *btnLydh;

    // The lines of both kinds, their grids and pages ("单据明细", "批次明细").
    TBillLines *plainLines() const;
    TBillLines *batchLines() const;
    QTableView *dbgBillDetailPlain() const;
    QTableView *dbgBillDetailBatch() const;
    QWidget *tsPlainDetail() const;
    QWidget *tsBatchDetail() const;
    // The footer rows of both grids, under the line column field ("" when none or not shown).
    QString plainFooterText(const QString &field);
    QString batchFooterText(const QString &field);

    // Copies an approved request's lines into the bill (new or modify, types 0 and 1).
    void ImportSourceBill(bool &Cancelled, QString &ErrorText);
    void edtLydhButtonClick();
    // Double-click on a plain line outside new and modify: its first batch line on "批次明细".
    void dbgBillDetailDblClick();

protected:
    QString LoadHeaderCombos() override;
    QStringList CounterpartConditions(QVariantList &params) override;
    void ApplyEditMode(int m) override;
    void ShowOwnHeader(const db::Dataset &info) override;
    void SetNewDefaults() override;
    QWidget *EditFocus(int mode) override;
    bool PersonChangeMarksModified() const override;
    QString CheckHeader() override;
    QString CheckLine(int row) override;
    QString CheckLinesAfterDuplicates() override;
    void OwnHeaderColumns(QVariantMap &columns) override;
    void SaveOwnWrites(db::Connection &conn) override;
    QString ReportTemplate() const override;
    TSelectStatement LinePrintStatement(const QString &number) const override;
    void FillChosenGoods(int row, const db::Dataset &chosen) override;
    TSelectStatement GoodsStatement() const override;
    QStringList GoodsFields() const override;
    QStringList GoodsTitles() const override;
    QStringList GoodsMoneyFields() const override;
    void DetailEnter(int row, int column) override;
    QVariantMap SavedLineNumbers(int row) override;

private:
    void buildOwnControls();
    bool batchKind() const;
    bool printsPlainLines() const;
    QString cellRefusal(const QString &field, const QVariant &value) const;
    // What posting plain line row refuses: the text and the column to select.
    struct TLineRefusal {
        QString text;
        QString column;
    };
    std::optional<TLineRefusal> plainPostRefusal(int row) const;
    // Line entry.
    void plainEnter(int row, const QString &field);
    void batchEnter(int row, const QString &field);
    void selectAfterGoods(int row);
    void selectAfterBatch(int row);
    bool takeBatch(int row);
    bool costAccepted(int row);
    bool quantityAccepted(int row);
    bool mergeBatchLine(int row);
    // Stock of the goods (and batch) in the own warehouse; nullopt without a row. Throws db::DbError.
    std::optional<qint64> readStock(const QString &code, const QString &batch) const;
    QString packageRefusal(int row) const;
    QString requestRefusal(const QString &number, const QString &kindName) const;

    TBillLines *m_otherLines;
    QTableView *m_otherGrid;
    TBillLinesFooter *m_otherFooter;
    QWidget *m_otherPage;
    QList<std::pair<int, int>> m_batchNumbers;
    bool m_takesSource = false; // the bill being saved consumes its request (set by its validation)
    QString m_loadedSource;     // the source number of the bill as loaded
};

} // namespace stock::issuebook
