#pragma once
#include "print/PreparedReport.h"
#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace print {
class ReportPreview;
}

namespace stock {

// The template editor of the stock programs: the template's XML on the left,
// the report it gives with the print's data on the right. 预览 lays the text
// out again, 保存 writes it to the template file.
class TfrmReportDesign : public QDialog {
    Q_OBJECT
public:
    // Lays a template text out with the print's data sets and variables;
    // throws on a bad template or a data set error.
    using PrepareFn = std::function<print::PreparedReport(const QByteArray &xml)>;

    TfrmReportDesign(const QString &templatePath, PrepareFn prepare, QWidget *parent = nullptr);

    QPlainTextEdit *edtTemplate;
    QPushButton *btnPreview;
    QPushButton *btnSave;
    QPushButton *btnClose;
    QLabel *lblStatus;
    print::ReportPreview *preview;

    // Lays the current text out; false (the reason in lblStatus) when it fails.
    bool refresh();
    // Writes the text to the template file; false (reason shown) when it cannot.
    bool save();
    bool isSaved() const { return m_saved; } // saved at least once
    bool isModified() const;

    void reject() override;

private:
    QString m_path;
    PrepareFn m_prepare;
    bool m_saved = false;
};

} // namespace stock
