#pragma once
#include "DataLinkConnection.h"
#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace stock {

// The connection dialog of the stock programs: engine, database file or server,
// database and user. It shows the settings of the current data-link file when
// that file can be read; the caller writes what it returns.
class TfrmDataLink : public QDialog {
    Q_OBJECT
public:
    TfrmDataLink(const QString &dataLinkPath, const QString &baseDir, QWidget *parent = nullptr);

    DataLinkSettings settings() const;
    QString connectionString() const { return settings().toConnectionString(); }

    QComboBox *cboEngine;
    QLineEdit *edtFile;
    QPushButton *btnBrowse;
    QLineEdit *edtServer;
    QLineEdit *edtDatabase;
    QLineEdit *edtUser;
    QDialogButtonBox *buttons;

private:
    void updateControls();
    void browse();

    QString m_baseDir;
};

} // namespace stock
