#pragma once
#include "print/PreparedReport.h"
#include <QWidget>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;

namespace print {

// The pages of a prepared report on screen, built on Qt's print preview: page
// back and forward, zoom in percent, and the set-up of the printer it prints on.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Shows the report from its first page at the current zoom.
    void setReport(const PreparedReport &report);
    const PreparedReport &report() const { return m_report; }

    int pageCount() const;
    int currentPage() const; // 1-based; 0 without pages
    void setCurrentPage(int page); // a page outside 1..pageCount() is ignored
    void previousPage();
    void nextPage();

    static constexpr int kMinZoomPercent = 10;
    int zoomPercent() const { return m_zoom; } // 100: the paper's own size
    void setZoomPercent(int percent); // kept at kMinZoomPercent at least
    void zoomIn(int step = 10);
    void zoomOut(int step = 10);

    // The printer the preview lays its pages on and prints on.
    QPrinter *printer() const { return m_printer.get(); }
    // The page set-up dialog of that printer; true when accepted. The pages
    // keep the report's paper.
    bool printerSetup();
    // The print dialog, then the printer; false when cancelled. Throws PrintError.
    bool print();

    QPrintPreviewWidget *view() const { return m_view; }

signals:
    void currentPageChanged(int page);
    void zoomChanged(int percent);

private:
    void paintPages(QPrinter *printer);
    void applyPaper();
    void syncPage(); // signals a change of the page shown

    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view;
    PreparedReport m_report;
    int m_zoom = 100;
    int m_lastPage = 0;
};

} // namespace print
