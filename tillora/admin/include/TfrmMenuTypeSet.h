#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tillora {

class DataGrid;
class RowBinding;
class TDMod;

// The category form "商品类别设置": the categories of T_菜类库 through the data
// module's ADOQueryMenuType, a new category's code made from the last one
// ("01", ..., "99"), save, delete, and the question before closing over an
// edited row. Saves are checked against the row as read (TDMod::SaveRow).
class TfrmMenuTypeSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMenuTypeSet(TDMod &dm, QWidget *parent = nullptr);

    QLineEdit *DBEdit1;                 // 菜类代码
    QLineEdit *DBEdit2;                 // 菜类名称
    QComboBox *DBLookupComboBox2;       // 菜类统计代码 by 统计名称
    QCheckBox *DBCheckBox1;             // 启用允许打折
    QLineEdit *DBEdit3;                 // 菜类描述
    DataGrid *DBAdvStringGrid1;         // all categories
    QPushButton *BitBtn1, *BtnSave, *BitBtn2, *BitBtn3;

    void BitBtn1Click(); // add
    bool BtnSaveClick(); // true when saved
    void BitBtn2Click(); // delete

    void done(int result) override; // the question over an edited row

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowRow();
    void RowEdited();
    bool NameIsEmpty(); // says so and puts the focus in the name box

    TDMod &m_dm;
    RowBinding *m_binding;
    bool m_refusingName = false;
};

} // namespace tillora
