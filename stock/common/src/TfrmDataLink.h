#pragma once
#include "DataLinkConnection.h"
#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace stock {

// The connection dialog of the stock programs: engine, database file or server,
// database, user and password. It shows the settings of the current data-link
// file when that file can be read; the caller writes what it returns, the
// password into the credentials file (never into the data-link file). The
// password box starts empty; left empty it keeps the stored password.
class TfrmDataLink : public QDialog {
    Q_OBJECT
public:
    TfrmDataLink(const QString &dataLinkPath, const QString &baseDir, QWidget *parent = nullptr);

    DataLinkSettings settings() const;
    QString connectionString() const { return settings().toConnectionString(); }
    QString password() const; // the server password typed, empty for the embedded engine

    QComboBox *cboEngine;
    QLineEdit *edtFile;
    QPushButton *btnBrowse;
    QLineEdit *edtServer;
    QLineEdit *edtDatabase;
    QLineEdit *edtUser;
    QLineEdit *edtPassword;
    QDialogButtonBox *buttons;

private:
    void updateControls();
    void browse();

    QString m_baseDir;
};

} // namespace stock
