#pragma once
#include "stock/ShareUnit.h"
#include "stock/SysDataModule.h"
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
namespace db {
class Dataset;
class DatasetModel;
}

namespace stock {

// The source-document picker: a modal list of the documents select finds,
// shown in the given columns; the search keeps the rows whose key field
// begins with the typed text. OK hands back the current row's key.
class TfrmBillSelect : public QDialog {
    Q_OBJECT
public:
    TfrmBillSelect(const TSelectStatement &select, const QString &keyField, const TGridColumns &columns,
                   QWidget *parent = nullptr);
    ~TfrmBillSelect() override;

    void InitList();
    void btnSearchClick();
    void btnOkClick();
    void dbgBillListDblClick();

    QString chosenKey() const { return m_key; }
    db::Dataset &list() const { return *QryBillList; }

    QLabel *lblDjhm;
    QLineEdit *edtDjhm;
    QPushButton *btnSearch;
    QTableView *dbgBillList;
    QPushButton *btnOk;
    QPushButton *btnCancel;

private:
    bool chooseCurrent();

    std::unique_ptr<db::Dataset> QryBillList;
    db::DatasetModel *m_model;
    TSelectStatement m_select;
    QString m_keyField;
    TGridColumns m_columns;
    QString m_key;
};

// Shows the picker with caption and keyLabel over select (its values are
// bound parameters); key: the chosen document's key field; cancelled: closed
// without a choice; ErrorText: "加载单据选择窗口出错: " + the reason.
void ShowBillSelect(const TSelectStatement &select, const QString &caption, const QString &keyLabel,
                    const QString &keyField, const TGridColumns &columns, QString &key, bool &cancelled,
                    QString &ErrorText);

} // namespace stock
