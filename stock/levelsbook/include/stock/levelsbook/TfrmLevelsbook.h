#pragma once
#include "stock/FormSingleBase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSplitter;

namespace stock::levelsbook {

// The stock level window: the goods of a warehouse with their stock, and
// below them the batches of the selected goods when the warehouse keeps
// batches. Zero and negative stock are coloured; goods and batches without
// stock are hidden unless "显示无库存商品" is ticked.
class TfrmLevelsbook : public TfrmSingleBase {
    Q_OBJECT
public:
    explicit TfrmLevelsbook(QWidget *parent = nullptr);
    ~TfrmLevelsbook() override;

    void InitForm();
    void ApplyFilter() override;
    void RunQuery();
    void PrintReport(bool preview);

    void btnSearchClick();
    void cboCkChange();
    void chkXskcClick();
    void QryStoreAfterScroll();

    // The text colour of a stock count (KuCunShu as a whole number): red below 0, blue at 0, black above.
    static QColor StockColour(const QVariant &count);

    QComboBox *cboCk;
    QLineEdit *edtPym;
    QCheckBox *chkXskc;
    QWidget *pnlStoreList;
    QSplitter *spStoreBatch; // between the stock grid and the batch grid below it
    TQueryGrid *dbgStore;
    TQueryGrid *dbgStoreBatch;
    std::unique_ptr<db::Dataset> QryStore;
    std::unique_ptr<db::Dataset> QryStoreBatch;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadBatches();
    QString currentFilter() const; // category, stock and pinyin conditions

    TSelectStatement m_statement;
    bool m_batchReload = true; // QryStoreAfterScroll attached
};

} // namespace stock::levelsbook
