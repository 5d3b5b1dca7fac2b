/*
 * Edits the text of a report template beside a preview of the report it gives. The preview is laid
 * out from the text in the editor, not from the file, so changes can be tried before they are
 * saved. Saving writes the file, clears the modified mark and lays the report out again. The
 * modified mark of the document decides whether closing asks first.
 */
#include "TfrmReportDesign.h"
#include "ReportTemplate.h"
#include "stock/ShareUnit.h"
#include "print/ReportPreview.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QVBoxLayout>

namespace stock {

TfrmReportDesign::TfrmReportDesign(const QString &templatePath, PrepareFn prepare, QWidget *parent)
    : QDialog(parent), m_path(templatePath), m_prepare(std::move(prepare))
{
    setWindowTitle(QStringLiteral("报表设计 - ") + templatePath);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    edtTemplate = new QPlainTextEdit(this);
    edtTemplate->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edtTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview = new print::ReportPreview(this);
    lblStatus = new QLabel(this);
    lblStatus->setWordWrap(true);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnPreview = new QPushButton(QStringLiteral("预览"), this);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(edtTemplate);
    splitter->addWidget(preview);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus, 1);
    buttons->addWidget(btnPreview);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(1200, 760);

    try {
        edtTemplate->setPlainText(QString::fromUtf8(readTemplateFile(templatePath)));
    } catch (const TemplateError &e) {
        lblStatus->setText(e.message());
    }
    // From here on the mark tells edits by the user from the text just loaded.
    edtTemplate->document()->setModified(false);

    ui::connectGuarded(btnPreview, &QPushButton::clicked, this, &TfrmReportDesign::refresh);
    ui::connectGuarded(btnSave, &QPushButton::clicked, this, &TfrmReportDesign::save);
    // A plain connection is enough because reject runs its work under its own guard.
    connect(btnClose, &QPushButton::clicked, this, &TfrmReportDesign::reject);
    refresh();
}

bool TfrmReportDesign::isModified() const
{
    return edtTemplate->document()->isModified();
}

bool TfrmReportDesign::refresh()
{
    try {
        // The report is prepared before setReport is entered, so when the template is bad the
        // preview keeps the last good report and only the status text changes.
        preview->setReport(m_prepare(edtTemplate->toPlainText().toUtf8()));
        lblStatus->clear();
        return true;
    } catch (const std::exception &) {
        lblStatus->setText(ui::currentExceptionText());
        return false;
    }
}

bool TfrmReportDesign::save()
{
    QSaveFile file(m_path);
    const QByteArray bytes = edtTemplate->toPlainText().toUtf8();
    // QSaveFile writes to a temporary file and replaces the template only in commit, so a failure
    // at any of the three steps leaves the old template in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ui::showError(this, QStringLiteral("无法写入报表模板%1：%2").arg(m_path, file.errorString()));
        return false;
    }
    edtTemplate->document()->setModified(false);
    m_saved = true;
    // The result is not used: text that cannot be laid out is still saved and save returns true,
    // with the reason in lblStatus.
    refresh();
    return true;
}

void TfrmReportDesign::reject()
{
    // Ask gives 5 for Yes, and only then does save run. A failed save keeps the dialog open with
    // the text; No closes it and drops the changes.
    ui::runGuarded([&] {
        // Closing (button, Escape, window frame) offers to save unsaved changes.
        if (isModified() && AppMessage.Ask(QStringLiteral("报表模板已修改，是否保存？")) == 5 && !save())
            return;
        QDialog::reject();
    });
}

} // namespace stock
