#pragma once
#include "stock/QueryGrid.h"
#include "stock/SysDataModule.h"
#include <QDialog>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace stock {

// The base of the stock query windows (movement summary and details, stock
// levels): tool bar, title strip, criteria strip, goods-category tree and one
// read-only list (dbgList over QryList) with footer sums and a find dialog;
// Esc closes nothing. It also holds what the query windows share: the
// warehouse list, the category tree, the filter conditions of a category and
// a pinyin prefix, and the placing of the window by its loader. Only reads the database; failures are shown through
// AppMessage or the application's error box and leave the window open.
class TfrmSingleBase : public QDialog {
    Q_OBJECT
public:
    ~TfrmSingleBase() override;

    // Handlers of the tool bar.
    void btnCalcClick();
    void btnExitClick();

    // The warehouse argument ("-1": all warehouses) given by the loader.
    QString KuFangArgument;

    // Shows the window, the host's ChildForm when HostForm is set: modally
    // (exec), or else in the host's panel (HostForm set) or as a top-level
    // window; the tree gets the focus.
    void ShowWindow(bool modal);

    QToolButton *btnSearch;
    QToolButton *btnPrint;
    QToolButton *btnPreview;
    QToolButton *btnCalc;
    QToolButton *btnHelp;
    QToolButton *btnExit;
    QLabel *lblTitle;
    QWidget *pnlCondition;
    QTreeWidget *tvType;
    QSplitter *spType;
    TQueryGrid *dbgList;
    std::unique_ptr<db::Dataset> QryList;

protected:
    explicit TfrmSingleBase(QWidget *parent = nullptr);

    QHBoxLayout *conditionLayout() const;
    // Puts the window's own list area right of the tree (replacing dbgList's place).
    void setListArea(QWidget *area);

    // Fills cboCk with the one warehouse of the argument (cboCk read-only) or,
    // for "-1", every enabled warehouse that is not cancelled, and selects the
    // warehouse of the command line or the first; false (shown) when the list fails.
    bool FillWarehouses(QComboBox *cboCk);
    // Loads the tree's root and selects it (the tree handler runs for it);
    // false (shown) when it fails.
    bool LoadTreeRoot();
    // tvTypeChange: loads the node's children, expands it, then ApplyFilter.
    void tvTypeChange(QTreeWidgetItem *node);
    virtual void ApplyFilter() = 0;

    // The filter condition of the selected tree node (empty for the root); label
    // receives "全部分类", the category's name or "parent-name".
    static QString CategoryCondition(const QTreeWidgetItem *node, QString *label = nullptr);
    // The condition "PinYinMa starting with '<text>'" of the trimmed text (empty when blank).
    static QString PinyinCondition(const QString &text);
    // Joins the non-empty conditions with "and".
    static QString JoinConditions(const QStringList &conditions);
    // The ShangPinBM of the data set's current row ("" when closed or empty).
    static QString CurrentCode(const db::Dataset &dataset);
    // Moves to the first row with code (ignoring case), else to the first row.
    static void LocateCode(db::Dataset &dataset, const QString &code);

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *m_listArea;
    bool m_treeHandlerAttached = false;
};

// The loaders' look-up of a warehouse argument other than "-1".
struct TWarehouseCheck {
    QString refusal; // empty when the warehouse may be queried
    int ChuKuFS = 0;
    int JiJiaFS = 0;
};
// Refuses an empty code ("参数错误: 库房编码不能为空！"), a missing warehouse
// ("库房未定义！") and a disabled one ("库房未启用，不能进行操作！"); a failing
// look-up gives failurePrefix + the reason. Never throws.
TWarehouseCheck CheckWarehouseArgument(const QString &KuFangBM, const QString &failurePrefix);

} // namespace stock
