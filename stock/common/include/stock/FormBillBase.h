#pragma once
#include <optional>
#include "stock/BillKind.h"
#include "stock/BillLines.h"
#include "stock/SysDataModule.h"
#include <QDialog>
#include <QHash>
#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QToolBar;
class QToolButton;
namespace db {
class Connection;
class Dataset;
class DatasetModel;
}

namespace stock {

class TBillLinesFooter;

// Thrown by a window's SaveOwnWrites to refuse the save with its own text
// (shown as it is, without the save error's prefix); the save rolls back.
struct TBillSaveRefusal {
    QString text;
};

// The base of the stock bill windows (stock-out, stock-in, stock-take): tool
// bar, header and list tabs, detail grid, footer and navigation, with the
// behaviour the three share: search, new, modify, cancel, save (header, lines
// and the bill number in one transaction), approve through the kind's
// procedure, void and restore, print and preview, the unsaved-changes
// question, and line entry with the code look-up. A window derives from it,
// hands over its TBillKind and line columns, adds its header controls and
// overrides the hooks below for what is its own. Messages go through
// AppMessage; database failures are shown, never thrown out of a handler.
class TfrmBillBase : public QDialog {
    Q_OBJECT
public:
    ~TfrmBillBase() override;

    // Window state.
    int PermissionMode = 0; // 0 full, 1 no approval, 2 approval only, 3 browse only
    QString BillNo;
    int BillType = 0;
    int LineCount = 0;
    quint8 EditMode = 5;    // 0 new, 1 modify, 2 voiding or restoring, 3 saving, 4 approving, 5 browse
    bool Modified = false;

    const TBillKind &kind() const { return m_kind; }

    // Operations.
    void InitForm();
    void ClearHeader();
    void ClearImeNames();
    void LoadLookups();
    void SetEditMode(int m);
    QString LoadBill(const QString &number);
    QString ValidateBill();
    QString SaveBill();
    bool MergeDuplicateLine();
    void PrintReport(int mode);

    // Handlers.
    void btnAppendClick();
    void btnModifyClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnCheckClick();
    void btnSearchClick();
    void btnPrintClick() { PrintReport(0); }
    void btnPreviewClick() { PrintReport(1); }
    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    void dbgBillListDblClick();
    void dbgBillListTitleBtnClick(int column);
    void dbgBillDetailTitleBtnClick(int column);
    void QryBillListAfterScroll();
    void QryBillDetailAfterPost();
    void dbgBillDetailKeyPress(QChar &key);
    void mnuAddDetailClick();
    void mnuDelDetailClick();

    // Frame.
    QToolBar *tbControl;
    QToolButton *btnAppend, *btnModify, *btnDelete, *btnSave, *btnCancel, *btnCheck, *btnSearch, *btnPrint,
        *btnPreview, *btnHelp, *btnExit;
    QToolButton *btnFirst, *btnPrior, *btnNext, *btnLast;
    QTabWidget *pgcBillMaster;
    QWidget *tsBillSingle, *tsBillList;
    QWidget *pnlBillMaster;
    QLabel *lblBillTitle;
    QWidget *pnlCondition;
    QPushButton *btnRefresh;
    QTableView *dbgBillList;
    QTabWidget *pgcBillDetail;
    QWidget *tsBillDetail;
    QTableView *dbgBillDetail;
    QWidget *pnlBillFooter;
    QMenu *pmuDetail;
    QAction *mnuAddDetail, *mnuDelDetail;

    // Header and footer controls the three windows share; each window labels
    // the warehouse, type, person, date and time under its own names.
    QLineEdit *edtDjhm, *edtZdr, *edtZdrq, *edtZt, *edtSm, *edtKfzg, *edtShr, *edtShrq;
    QComboBox *cboStoreRoom, *cboBillType, *cboPerson;
    QDateEdit *dtpPersonDate;
    QTimeEdit *dtpPersonTime;
    QLabel *lblDjhm, *lblStoreRoom, *lblBillType, *lblPerson, *lblPersonDate, *lblSm;
    // List criteria.
    QDateEdit *dtpQsrq, *dtpJzrq;
    QComboBox *cboDjzt;

    // Data: the list, one header, the lines.
    std::unique_ptr<db::Dataset> QryBillList;
    std::unique_ptr<db::Dataset> QryBillInfo;
    TBillLines *QryBillDetail;

    // A tool bar item (button or spacer: "rsSave", "rsCheck", "rsSearch", ...) is shown.
    bool toolItemVisible(const QString &name) const;
    // The detail grid's footer under the line column field ("" when none or not shown).
    QString detailFooterText(const QString &field);

protected:
    TfrmBillBase(const TBillKind &kind, const TBillLineColumns &lineColumns, QWidget *parent = nullptr);

    // Hooks of the windows; the defaults do what a window without anything of its own needs.
    // Fills the window's header combos; an error text (with the combo's prefix) stops the set-up.
    virtual QString LoadHeaderCombos();
    // The window's extra list criteria (with their values), joined after the type.
    virtual QStringList CounterpartConditions(QVariantList &params);
    // Applies the window's own controls for edit mode m (after the common settings).
    virtual void ApplyEditMode(int m);
    // Shows the window's own header columns of the loaded bill (QryBillInfo's row).
    virtual void ShowOwnHeader(const db::Dataset &info);
    // New: the window's preconditions (false stops, after its own message) and defaults.
    virtual bool AppendPreconditions();
    // New, after the number was peeked and before new mode: the window's own
    // preparation (e.g. copying a source document); false stops New, the
    // window having shown or cancelled what it needed.
    virtual bool PrepareNewBill();
    virtual void SetNewDefaults();
    // The control that gets the focus when New (mode 0) or Modify (mode 1) starts.
    virtual QWidget *EditFocus(int mode);
    // The window's header checks and one line's checks (the line becomes current on failure).
    virtual QString CheckHeader();
    virtual QString CheckLine(int row);
    // The window's own header columns (name -> value) for the save.
    virtual void OwnHeaderColumns(QVariantMap &columns);
    // The window's own writes inside the save's transaction (source documents). Throws to fail.
    virtual void SaveOwnWrites(db::Connection &conn);
    // The window's own questions before approval; false ends it.
    virtual bool AskApprovalQuestions();
    virtual QString ReportTemplate() const;
    // Line entry: defaults of a new line; the columns filled from a chosen goods;
    // the look-up statement; navigation of Enter from a column of a line with goods.
    virtual void SetNewLineDefaults(int row);
    virtual void FillChosenGoods(int row, const db::Dataset &chosen);
    virtual TSelectStatement GoodsStatement() const;
    virtual QStringList GoodsFields() const;
    virtual QStringList GoodsTitles() const;
    // The look-up's columns held in ten-thousandths, shown in units.
    virtual QStringList GoodsMoneyFields() const;
    virtual void DetailEnter(int row, int column);
    // The column selected after a goods was chosen in the look-up.
    virtual QString ChosenGoodsColumn() const;
    // The quantity column MergeDuplicateLine adds up.
    virtual QString QuantityField() const;
    // A line's quantity as MergeDuplicateLine adds it (default: as stored).
    virtual qint64 MergeQuantity(const QVariant &stored) const;
    // The window's checks over all lines, after the duplicates (stock, for example).
    virtual QString CheckLinesAfterDuplicates();
    // The numbers a line is saved with (MingXiXL and the window's own
    // numbering columns), asked for each line in order; default MingXiXL 1..n.
    virtual QVariantMap SavedLineNumbers(int row);
    // The lines statement of the printed bill; default the print view ordered by MingXiXL.
    virtual TSelectStatement LinePrintStatement(const QString &number) const;

    // The bill list's columns, in order.
    void setListColumns(const QList<TBillListColumn> &columns);

    // A typed cell value that was refused shows its box once the grid is done
    // with the cell's editor; until then the Enter that left the cell goes nowhere.
    bool cellRefusalPending() const { return m_refusal.has_value(); }
    // Takes the value of the detail grid's open cell editor into its line, as
    // leaving the cell does; gives the text of a refusal still to be shown
    // (this value's, or one that came as the focus left the cell), which the
    // caller shows in its place; the refused cell is selected again.
    QString postOpenCell();

    // For the hooks.
    int currentLine() const;
    void selectLine(int row, const QString &field);
    void showError(const QString &prefix, const QString &text);
    QVariant nullIfEmpty(const QString &text) const;

    // The common core of the goods look-up with the window's extra columns
    // (e.g. ", s.KuCunShu"), over v_SR_Sys_Article a and SR_Store s.
    TSelectStatement GoodsStatementWith(const QString &extraColumns) const;

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrame();
    void buildHeader();
    void buildList();
    void buildDetail();
    void connectHandlers();
    QToolButton *addToolButton(const QString &name, const QString &caption);
    void addToolSpacer(const QString &name);
    void setToolItemVisible(const QString &name, bool visible);
    void applyPermissionMode();
    void headerChanged();
    void setHeaderEditable(bool editable);
    int listState() const; // DanJuZT of the list's current row
    bool listHasRows() const;
    QString runSearch();
    QString storedStateRefusal();
    QVariantList readStoredHeader(db::Connection &conn) const;
    void writeBill(db::Connection &conn, int mode);
    void writeHeader(db::Connection &conn, int mode);
    void writeLines(db::Connection &conn);
    QString voidOrRestore(int newState, const QString &caption);
    void openCodeLookup(QChar &key);
    void refreshDeleteCaption();
    // Lines carry batches: a batch-managed warehouse and a PiHao column.
    bool batchManaged() const;
    // Another line (other MingXiXL) of the same goods (and batch) as row; -1 when none.
    int findDuplicateLine(int row) const;
    void syncListSelection();
    void cellRefused(int row, int section, const QString &text);
    void showCellRefusal();

    TBillKind m_kind;
    QHash<QString, QAction *> m_toolItems;
    db::DatasetModel *m_listModel;
    TBillLinesFooter *m_detailFooter;
    bool m_scrollAttached = true;
    QVariantList m_loadedHeader; // the stored header row as loaded, for the save's check
    struct TCellRefusal {
        int row;
        int section;
        QString text;
    };
    std::optional<TCellRefusal> m_refusal; // refused, its box not yet shown
};

} // namespace stock
