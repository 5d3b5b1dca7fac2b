#pragma once
#include <QDialog>
#include <QModelIndex>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace stock {

// How a grid find compares a cell's shown text with the text looked for.
struct TGridFindOptions {
    enum class Match { AnyPart, WholeField, FieldStart };
    Match match = Match::AnyPart;
    bool caseSensitive = false;
    bool allColumns = true; // false: the current cell's column only
};

// Looks for text in the texts a grid shows, in its shown columns from left to
// right: from the cell after from onwards, row by row, round to the first row
// and back to from itself. Returns the cell found, invalid when none (or when
// text is empty). An invalid from starts at the first row.
QModelIndex FindInGrid(const QTableView &grid, const QModelIndex &from, const QString &text,
                       const TGridFindOptions &options);

// The find dialog of a read-only grid (Ctrl+F): "查找下一个" moves the grid to
// the next cell showing the text, as a click on that cell would; a text found
// nowhere is said in a box. The dialog stays open until "关闭" (or Esc); the
// grid keeps the text and the options for the next time.
class TfrmGridFind : public QDialog {
    Q_OBJECT
public:
    TfrmGridFind(QTableView *grid, const QString &text, const TGridFindOptions &options, QWidget *parent = nullptr);

    QString text() const;
    TGridFindOptions options() const;

    void btnFindNextClick();

    QLineEdit *edtFind;
    QComboBox *cboScope; // "当前列", "所有列"
    QComboBox *cboMatch; // "任意部分", "整个字段", "字段开头"
    QCheckBox *chkCase;
    QPushButton *btnFindNext;
    QPushButton *btnClose;

private:
    QTableView *m_grid;
};

} // namespace stock
