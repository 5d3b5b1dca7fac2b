#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
namespace ui { class ClickableImage; }

namespace tillora {

class TDMod;

// The log-on dialog ("系统登陆"): pick an operator, type the password; on success
// the data module holds the operator's code, the name from the operator's row
// and the rights (TDMod::LogOn). Also changes a password.
class TfrmLogon : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogon(TDMod &dm, QWidget *owner = nullptr);

    QComboBox *CBoxUserName;
    QLineEdit *EditPassword;
    QWidget *PanelKey;
    QList<QPushButton *> KeyButtons; // digits 1..9, 0 (property "tag" = digit)
    QPushButton *KeyClear;
    ui::ClickableImage *ImageOK;
    ui::ClickableImage *ImageCancel;
    ui::ClickableImage *Image22;

    void ImageOKClick();
    void ImageCancelClick();
    void Image22Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void KeyClick(int digit);
    void KeyClearClick();
    QString OperatorCode() const; // characters 1 to 6 of the combo text

    TDMod &m_dm;
};

// The log-on step of start-up: shows the dialog modally; false when the operator gave up.
bool RunLogonDialog(TDMod &dm);

} // namespace tillora
