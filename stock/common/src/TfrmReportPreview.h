#pragma once
#include "print/PreparedReport.h"
#include <QDialog>
#include <functional>
#include <optional>

class QAction;
namespace print {
class ReportPreview;
}

namespace stock {

// Preview window of the stock programs' reports: print (print dialog first),
// open and save a prepared report, export (PDF, CSV, HTML, text), zoom, find,
// page set-up and edit (the template editor, when the report came from a
// template). The pages scroll; there is no page navigator.
class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    // edit: opens the template editor and returns the report prepared again
    // from the saved template, or nothing when the editor was closed without
    // saving; without it the edit button is disabled.
    using EditFn = std::function<std::optional<print::PreparedReport>()>;

    explicit TfrmReportPreview(const print::PreparedReport &report, EditFn edit = {}, QWidget *parent = nullptr);

    print::ReportPreview *preview() const { return m_preview; }
    const print::PreparedReport &report() const;

    QAction *actPrint;
    QAction *actOpen;
    QAction *actSave;
    QAction *actExport;
    QAction *actZoomIn;
    QAction *actZoomOut;
    QAction *actFind;
    QAction *actPageSetup;
    QAction *actEdit;
    QAction *actClose;

    // The actions' work, callable from tests; file names come from the dialog service.
    bool printReport();
    QString openReport();   // the file opened, or empty
    QString saveReport();   // the file written, or empty
    QString exportReport(); // the file written, or empty
    // Shows the next page from the current one (wrapping round) holding text,
    // compared without regard to case; 0 when no page holds it.
    int findText(const QString &text);
    bool editReport();

private:
    void askFind();
    void showFailure(const std::exception &e);

    print::ReportPreview *m_preview;
    EditFn m_edit;
    QString m_lastFind;
};

} // namespace stock
