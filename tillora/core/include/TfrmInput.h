#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace ui { class UpDown; }

namespace tillora {

// The front desk's small modal entry box ("输入筐"). Callers set the caption and
// Label, put it in one of its modes, run exec() and read the result.
class TfrmInput : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInput(QWidget *owner = nullptr);

    // Number mode: up-down minimum (and maximum when given) and start position;
    // clearEdit empties the entry box. Result: UpDown->position() or Edit's text.
    void SetupNumber(int minimum, int maximum = -1, int position = 1, bool clearEdit = false);
    // Masked mode: one masked box (Edit1). Result: Edit1's text.
    void SetupMasked();
    // Two new passwords: two masked boxes of at most 8 characters (Edit1, Edit3).
    void SetupTwoNewPasswords();
    // Two lists: Edit and Edit2 filled; digit pad and spinner removed.
    void SetupTwoLists(const QStringList &items, const QStringList &items2);

    QLabel *Label;
    QComboBox *Edit;
    ui::UpDown *UpDown;
    QLabel *Label2; // caption of Edit2, hidden unless a caller shows it
    QComboBox *Edit2;
    QLineEdit *Edit1;
    QLineEdit *Edit3;
    QWidget *PanelNum;
    QList<QPushButton *> DigitButtons; // captions 1..9, 0
    QPushButton *BtnClear;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

private:
    void DigitClick(const QString &digit);
    void BtnClearClick();
    QLineEdit *maskedTarget() const; // the masked box the digit pad writes into, if any
};

} // namespace tillora
