#pragma once
#include "print/PreparedReport.h"
#include <QDialog>

class QAction;

namespace print {

class ReportPreview;

// The preview window of a report: page back and forward, zoom, printer set-up,
// print, export (PDF, CSV, HTML, text) and close.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const PreparedReport &report, QWidget *parent = nullptr);

    // Shows the report in a modal preview window until the user closes it.
    static void showModal(const PreparedReport &report, QWidget *parent = nullptr);

    ReportPreview *preview() const { return m_preview; }
    QAction *actPreviousPage;
    QAction *actNextPage;
    QAction *actZoomIn;
    QAction *actZoomOut;
    QAction *actPrintSetup;
    QAction *actPrint;
    QAction *actExport;
    QAction *actClose;

    // Asks for a file (through the dialog service) and writes the report into
    // it in the format its suffix names (PDF when none fits). Errors are shown
    // in the application's error box. Returns the file written, or empty.
    QString exportReport();

private:
    ReportPreview *m_preview;
};

} // namespace print
