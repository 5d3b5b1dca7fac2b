/*
 * Shows a prepared report in Qt's print preview widget, which calls back into paintPages() to
 * draw. setReport() stores the report, applies its paper to the printer and has the view render
 * again; only then do page numbers refer to the new report. Zoom is kept here as a percentage and
 * handed to the view as a factor.
 */
#include "print/ReportPreview.h"
#include "print/Printing.h"
#include "print/ReportPainter.h"
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

namespace print {

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(m_zoom / 100.0);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintPages);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::syncPage);
    applyPaper();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::applyPaper()
{
    // The page setup and print dialogs can alter the shared printer, so the report's own layout is
    // put back afterwards.
    m_printer->setFullPage(true);
    m_printer->setPageLayout(m_report.page.pageLayout());
    m_printer->setDocName(m_report.title);
}

void ReportPreview::setReport(const PreparedReport &report)
{
    m_report = report;
    applyPaper();
    m_view->updatePreview();
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(m_zoom / 100.0);
    m_view->setCurrentPage(1);
    syncPage();
}

void ReportPreview::syncPage()
{
    const int page = currentPage();
    // Reached both from the view's signal and from the setters; the comparison keeps one page
    // change from being announced twice.
    if (page != m_lastPage) {
        m_lastPage = page;
        emit currentPageChanged(page);
    }
}

void ReportPreview::paintPages(QPrinter *printer)
{
    QPainter painter(printer);
    for (int i = 0; i < m_report.pageCount(); ++i) {
        // The painter has already opened the first page.
        if (i > 0)
            printer->newPage();
        paintPage(painter, m_report, i);
    }
}

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

int ReportPreview::currentPage() const
{
    // Gives 0 when there are no pages; setCurrentPage() then rejects whatever the page buttons ask
    // for.
    return pageCount() == 0 ? 0 : m_view->currentPage();
}

void ReportPreview::setCurrentPage(int page)
{
    // Stepping back from page 1 asks for page 0 and so stays put, as does stepping past the last
    // page.
    if (page < 1 || page > pageCount())
        return;
    m_view->setCurrentPage(page);
    syncPage();
}

void ReportPreview::previousPage()
{
    setCurrentPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    setCurrentPage(currentPage() + 1);
}

void ReportPreview::setZoomPercent(int percent)
{
    // Limited before the comparison, so zooming out at the minimum changes nothing and emits no
    // signal.
    percent = qMax(kMinZoomPercent, percent);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_view->setZoomFactor(m_zoom / 100.0);
    emit zoomChanged(m_zoom);
}

void ReportPreview::zoomIn(int step)
{
    setZoomPercent(m_zoom + step);
}

void ReportPreview::zoomOut(int step)
{
    setZoomPercent(m_zoom - step);
}

bool ReportPreview::printerSetup()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        // Read before the preview is rebuilt and set again afterwards, so the user stays on the
        // same page.
        const int page = currentPage();
        applyPaper();
        m_view->updatePreview();
        setCurrentPage(page);
    }
    return accepted;
}

bool ReportPreview::print()
{
    // Passing the preview's own printer keeps the settings chosen in the dialog for the next
    // print, apart from those applyPaper() puts back.
    const bool printed = printWithDialog(m_report, this, m_printer.get());
    applyPaper();
    return printed;
}

} // namespace print
