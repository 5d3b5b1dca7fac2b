#pragma once
#include "print/PreparedReport.h"
#include <functional>

class QPrinter;
class QWidget;

namespace print {

// Prints every page on the printer as it is set up (its name, copies, ...),
// with the report's paper. Nothing happens for a report without pages.
// Throws PrintError when the printer cannot start or fails.
void printOn(QPrinter &printer, const PreparedReport &report);

// Prints on the system's default printer, without a dialog, the report's number
// of copies. Throws PrintError when there is no default printer or it fails.
void printToDefaultPrinter(const PreparedReport &report);

// Direct prints (receipts, reports printed without a dialog) go to the
// default printer through printDirect(), or to the handler installed here:
// tests record them instead of reaching a printer.
using DirectPrintHandler = std::function<void(const PreparedReport &)>;
void setDirectPrintHandler(DirectPrintHandler handler); // empty: the default printer again
void printDirect(const PreparedReport &report);

// Shows the print dialog and prints on the printer chosen there (on `printer`
// when given, e.g. a preview's, else on a new one). Returns false when the user
// cancels. Throws PrintError when printing fails.
bool printWithDialog(const PreparedReport &report, QWidget *parent, QPrinter *printer = nullptr);

// Writes the report as a PDF file (text kept as text, fonts embedded).
// Throws PrintError when the file cannot be written.
void writePdf(const PreparedReport &report, const QString &path);

} // namespace print
