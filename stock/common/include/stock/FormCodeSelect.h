#pragma once
#include <QDialog>
#include <QPoint>
#include <QStringList>
#include <optional>

class QLineEdit;
class QTableView;
class QTimer;
namespace db {
class DatasetModel;
}

namespace stock {

// The code look-up popup (a Qt::Popup, which takes the keyboard at once): a borderless list of SysData->Query2 (opened by
// SelectCode) beside an edit; what is typed keeps the rows whose PinYinMa
// begins with it. Page Up/Down move 8 rows, Up/Down one, Enter chooses the
// current row (Query2's current row), Esc cancels.
class TfrmCodeSelect : public QDialog {
    Q_OBJECT
public:
    TfrmCodeSelect(const QStringList &fields, const QStringList &titles, const QString &typed,
                   QWidget *parent = nullptr);

    void InitSelect();
    void InitList();
    void AdjustPosition();
    void AutoWidth();
    void edtCodeChange();
    // Puts the popup at a screen point, where it stays when it resizes.
    void place(const QPoint &topLeft);
    // Shows the popup and waits until it is closed; its result (Accepted or Rejected).
    int run();

    QLineEdit *edtCode;
    QTableView *dbgList;
    QTimer *Timer;

    // Width of the text in bytes of its GBK form (a Chinese character counts two).
    static int AnsiLength(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void moveBy(int rows);
    void chooseIfAny();
    void syncSelection();

    QStringList m_fields;
    QStringList m_titles;
    QString m_typed;
    db::DatasetModel *m_model = nullptr;
    std::optional<QPoint> m_place;
};

// Opens the look-up at screen point (x, y) over SysData->Query2 with the
// typed character put into its edit. cancelled: closed without a choice;
// ErrorText: "加载编码选择窗口出错: " + the reason, empty on success.
void ShowCodeSelect(int x, int y, const QStringList &fields, const QStringList &titles, QChar typed,
                    bool &cancelled, QString &ErrorText);

} // namespace stock
