#pragma once
#include "print/PreparedReport.h"
#include <QFrame>

class QAction;
class QToolBar;
class QToolButton;
namespace print { class ReportPreview; }

namespace tillora {

// The preview frame of the report forms: a tool bar with page and zoom buttons
// and printer set-up over the prepared pages of a report.
class TfrmRepPreview : public QFrame {
    Q_OBJECT
public:
    TfrmRepPreview(const print::PreparedReport &report, QWidget *owner);

    QToolBar *tbTools;
    QToolButton *tbPreviousPage;
    QToolButton *tbNextPage;
    QToolButton *tbZoomin;
    QToolButton *tbZoomOut;
    QToolButton *tbPrintSetup;
    print::ReportPreview *QRPreview;

    QAction *actPreviousPage; // page number - 1 (the first page stays put)
    QAction *actNextPage;     // page number + 1 (the last page stays put)
    QAction *actZoomIn;       // zoom + 10 percent
    QAction *actZoomOut;      // zoom - 10 percent
    QAction *actPrintSetup;   // set-up dialog of the preview's printer
};

} // namespace tillora
