/*
 * Lets the user choose a database file or a server and returns the choice as settings, without
 * writing anything itself. The constructor fills the boxes from the current data-link file or from
 * defaults, then connects the signals. From then on a change of engine or of a connected text box
 * runs updateControls, which enables the boxes of the chosen engine and allows OK only for a
 * complete entry. The caller reads the settings and the password after the dialog was accepted.
 */
#include "TfrmDataLink.h"
#include "DataLinkFile.h"
#include "ui/Dialogs.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace stock {
namespace {

// The front desk's embedded database, the usual choice beside the programs.
QString defaultDatabaseFile(const QString &baseDir)
{
    return QDir(baseDir).filePath(QStringLiteral("data/Patronvault.sqlite"));
}

} // namespace

TfrmDataLink::TfrmDataLink(const QString &dataLinkPath, const QString &baseDir, QWidget *parent)
    : QDialog(parent), m_baseDir(baseDir)
{
    setWindowTitle(QStringLiteral("数据链接属性"));
    cboEngine = new QComboBox(this);
    // Index 0 is SQLite and index 1 PostgreSQL. The other methods only test for 0, so the order of
    // these two items must stay.
    cboEngine->addItem(QStringLiteral("SQLite 数据库文件"));
    cboEngine->addItem(QStringLiteral("PostgreSQL 数据库服务器"));
    edtFile = new QLineEdit(this);
    btnBrowse = new QPushButton(QStringLiteral("浏览..."), this);
    edtServer = new QLineEdit(this);
    edtDatabase = new QLineEdit(this);
    edtUser = new QLineEdit(this);
    edtPassword = new QLineEdit(this);
    edtPassword->setEchoMode(QLineEdit::Password);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFile, 1);
    fileRow->addWidget(btnBrowse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("数据库引擎："), cboEngine);
    form->addRow(QStringLiteral("数据库文件："), fileRow);
    form->addRow(QStringLiteral("服务器："), edtServer);
    form->addRow(QStringLiteral("数据库："), edtDatabase);
    form->addRow(QStringLiteral("用户名："), edtUser);
    form->addRow(QStringLiteral("密码："), edtPassword);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(520, sizeHint().height());

    DataLinkSettings current;
    current.databaseFile = defaultDatabaseFile(baseDir);
    try {
        // The assignment happens only when reading and parsing both succeed, so after an exception
        // the default file path set above is still in place.
        current = DataLinkSettings::fromConnectionString(readDataLinkFile(dataLinkPath));
    } catch (const std::exception &) {
        // No readable file: the dialog starts from the embedded database.
    }
    cboEngine->setCurrentIndex(current.engine == DataLinkSettings::Engine::SQLite ? 0 : 1);
    edtFile->setText(current.databaseFile);
    edtServer->setText(current.server);
    edtDatabase->setText(current.database);
    edtUser->setText(current.user);

    // Connected after the boxes are filled, so the control states are worked out once by the call
    // at the end and not for each setText.
    connect(cboEngine, &QComboBox::currentIndexChanged, this, &TfrmDataLink::updateControls);
    for (QLineEdit *edit : {edtFile, edtServer, edtDatabase, edtUser})
        connect(edit, &QLineEdit::textChanged, this, &TfrmDataLink::updateControls);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmDataLink::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateControls();
}

DataLinkSettings TfrmDataLink::settings() const
{
    DataLinkSettings result;
    // This branch does not set the engine and relies on a new DataLinkSettings standing for
    // SQLite.
    if (cboEngine->currentIndex() == 0) {
        const QString file = edtFile->text().trimmed();
        // A relative path is taken from the base directory, not the working directory: with the
        // base /opt/stock, "../a.sqlite" becomes /opt/a.sqlite.
        result.databaseFile = QDir::isAbsolutePath(file) ? QDir::cleanPath(file)
                                                         : QDir::cleanPath(QDir(m_baseDir).filePath(file));
    } else {
        result.engine = DataLinkSettings::Engine::PostgreSQL;
        result.server = edtServer->text().trimmed();
        result.database = edtDatabase->text().trimmed();
        result.user = edtUser->text().trimmed();
    }
    return result;
}

QString TfrmDataLink::password() const
{
    // Text typed before a switch to SQLite is still in the disabled box, so the engine decides and
    // not the box alone. The password is not trimmed, as blanks may belong to it.
    return cboEngine->currentIndex() == 0 ? QString() : edtPassword->text();
}

void TfrmDataLink::updateControls()
{
    const bool sqlite = cboEngine->currentIndex() == 0;
    edtFile->setEnabled(sqlite);
    btnBrowse->setEnabled(sqlite);
    edtServer->setEnabled(!sqlite);
    edtDatabase->setEnabled(!sqlite);
    edtUser->setEnabled(!sqlite);
    edtPassword->setEnabled(!sqlite);
    // Blanks alone count as empty. User name and password are not required, so a server entry is
    // complete with server and database.
    const bool complete = sqlite ? !edtFile->text().trimmed().isEmpty()
                                 : !edtServer->text().trimmed().isEmpty() && !edtDatabase->text().trimmed().isEmpty();
    buttons->button(QDialogButtonBox::Ok)->setEnabled(complete);
}

void TfrmDataLink::browse()
{
    const QString start = edtFile->text().trimmed().isEmpty() ? m_baseDir : QFileInfo(edtFile->text()).absolutePath();
    const QString file = ui::dialogs().openFileName(this, QStringLiteral("选择数据库文件"), start,
                                                    QStringLiteral("SQLite 数据库 (*.sqlite *.db);;所有文件 (*)"));
    // An empty result means the choice was cancelled, and the box keeps its text. Otherwise
    // setText fires textChanged, which brings the OK button up to date.
    if (!file.isEmpty())
        edtFile->setText(file);
}

} // namespace stock
