/*
 * Sends laid-out reports to a printer or a PDF file. Both ways set the page layout, begin a
 * painter and share paintAll, which draws the pages in order; failures surface as PrintError. The
 * dialog and default-printer routes prepare a QPrinter and end in printOn, while printDirect first
 * looks for a replaceable handler.
 */
#include "print/Printing.h"
#include "print/PrintError.h"
#include "print/ReportPainter.h"
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace print {
namespace {

QString documentName(const PreparedReport &report)
{
    return report.title.isEmpty() ? QStringLiteral("Tillora") : report.title;
}

QString printerFailure(const QPrinter &printer)
{
    const QString name = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                                        : printer.printerName();
    return QStringLiteral("在“%1”上打印失败。").arg(name);
}

// Paints the pages on a device that the painter has begun; false when the
// device refuses a new page.
template <typename Device>
bool paintAll(Device &device, QPainter &painter, const PreparedReport &report)
{
    for (int i = 0; i < report.pageCount(); ++i) {
        // Beginning the painter has already opened the first page, so a new one is requested only
        // from the second on.
        if (i > 0 && !device.newPage())
            return false;
        paintPage(painter, report, i);
    }
    return true;
}

} // namespace

void printOn(QPrinter &printer, const PreparedReport &report)
{
    if (report.pageCount() == 0)
        return;
    printer.setDocName(documentName(report));
    // Puts the origin at the paper's corner instead of the printable area, since the layout
    // already includes the margins.
    printer.setFullPage(true);
    printer.setPageLayout(report.page.pageLayout()); // a printer without custom paper keeps its own
    QPainter painter;
    if (!painter.begin(&printer))
        throw PrintError(printerFailure(printer));
    const bool painted = paintAll(printer, painter, report);
    // Called even after a refused page, and its result counts too, because output can still fail
    // while it is being finished.
    const bool ended = painter.end();
    if (!painted || !ended || printer.printerState() == QPrinter::Error)
        throw PrintError(printerFailure(printer));
}

void printToDefaultPrinter(const PreparedReport &report)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw PrintError(QStringLiteral("没有默认打印机。"));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setCopyCount(report.copies);
    printOn(printer, report);
}

namespace {

DirectPrintHandler &directPrintHandler()
{
    // Created on the first call, so it exists even when a handler is set during static
    // initialisation.
    static DirectPrintHandler handler;
    return handler;
}

} // namespace

void setDirectPrintHandler(DirectPrintHandler handler)
{
    directPrintHandler() = std::move(handler);
}

void printDirect(const PreparedReport &report)
{
    if (directPrintHandler())
        directPrintHandler()(report);
    else
        printToDefaultPrinter(report);
}

bool printWithDialog(const PreparedReport &report, QWidget *parent, QPrinter *target)
{
    QPrinter own(QPrinter::HighResolution);
    QPrinter &printer = target ? *target : own;
    printer.setCopyCount(report.copies);
    printer.setDocName(documentName(report));
    QPrintDialog dialog(&printer, parent);
    // Without qMax, an empty report would give a maximum below the minimum.
    dialog.setMinMax(1, qMax(1, report.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (printer.printRange() == QPrinter::PageRange) {
        PreparedReport range = report;
        const int from = qMax(1, printer.fromPage());
        // A last page of 0 means up to the end. Pages 2 to 3 of 5 give mid(1, 2); pages 6 to 8 of
        // 5 leave from above to, hence an empty list that printOn() skips. The chosen pages keep
        // their original page numbers, as they are already laid out.
        const int to = qMin(report.pageCount(), printer.toPage() > 0 ? printer.toPage() : report.pageCount());
        range.pages = from <= to ? report.pages.mid(from - 1, to - from + 1) : QList<PreparedPage>();
        printOn(printer, range);
    } else {
        printOn(printer, report);
    }
    return true;
}

void writePdf(const PreparedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    writer.setTitle(documentName(report));
    writer.setCreator(QStringLiteral("Tillora"));
    writer.setResolution(1200);
    writer.setPageLayout(report.page.pageLayout());
    QPainter painter;
    if (!painter.begin(&writer))
        throw PrintError(QStringLiteral("无法写入文件“%1”。").arg(path));
    const bool painted = paintAll(writer, painter, report);
    // end() comes first in the condition, so the painter is closed even when painting failed.
    if (!painter.end() || !painted)
        throw PrintError(QStringLiteral("无法写入文件“%1”。").arg(path));
}

} // namespace print
