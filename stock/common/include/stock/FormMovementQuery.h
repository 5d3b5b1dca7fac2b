#pragma once
#include "stock/FormSingleBase.h"
#include <QDate>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace stock {

// The stock movement queries' window (summary and details) on the query
// window base: warehouse, date range (both days included), pinyin prefix and
// category label as criteria; the search opens the window's statement, the
// category and pinyin narrow the list on the client, and the list prints
// with PrintList. A window derives from it and gives its title, columns,
// statement and template.
class TfrmMovementQuery : public TfrmSingleBase {
    Q_OBJECT
public:
    int ViewMode = 0;

    void InitForm();
    void ApplyFilter() override;
    void RunQuery();
    void PrintReport(bool preview);

    void btnSearchClick();
    void btnPrintClick() { PrintReport(false); }
    void btnPreviewClick() { PrintReport(true); }
    void edtPymChange();
    void cboCkChange();

    QComboBox *cboCk;
    QDateEdit *dtpQsrq;
    QDateEdit *dtpJzrq;
    QLineEdit *edtPym;
    QLabel *LblFL;

protected:
    TfrmMovementQuery(const QString &title, QWidget *parent = nullptr);

    // The list statement for the warehouse and the half-open range [start, end).
    virtual TSelectStatement ListStatement(const QString &warehouse, const QDate &start, const QDate &end) const = 0;
    virtual QString TemplateName() const = 0;
    // Variables the window prints between the date range and the category.
    virtual TRepArrayVariable OwnVariables() const { return {}; }

private:
    // The filter of the category and pinyin criteria; shows the category in LblFL.
    db::Dataset::RowPredicate CurrentFilter();

    TSelectStatement m_statement; // of the list opened last
};

// The loader checks of the movement queries: the refusal text, empty when
// the window may open; failurePrefix + the reason when the warehouse cannot be read.
QString CheckMovementQueryArguments(const QString &KuFangBM, int ViewMode, const QString &failurePrefix);

// A loader's window: created once (kept in window while it is open), given
// the arguments, set up by InitForm and shown. Throws when the set-up fails.
template <class Window>
Window *OpenMovementQuery(QPointer<Window> &window, const QString &KuFangBM, int ViewMode, bool modal)
{
    if (!window)
        window = new Window;
    window->KuFangArgument = KuFangBM;
    window->ViewMode = ViewMode;
    window->InitForm();
    Window *shown = window;
    window->ShowWindow(modal);
    return shown;
}

} // namespace stock
