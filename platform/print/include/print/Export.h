#pragma once
#include "print/PreparedReport.h"
#include <optional>

class QWidget;

namespace print {

enum class ExportFormat { Pdf, Csv, Html, Text };

// The data of a report as rows of texts (each row read from left to right):
// every page's bands except the page footers and the headers repeated after a
// page break. CSV and HTML exports are made of these rows.
QList<QList<const PrintedText *>> dataRows(const PreparedReport &report);

QString toCsv(const PreparedReport &report);   // RFC 4180 quoting, CRLF line ends
QString toHtml(const PreparedReport &report);  // one table, alignment and weight kept
// The pages as they look: each text at its column on a character grid (wide
// characters take two columns), pages separated by a form feed.
QString toPlainText(const PreparedReport &report);

// Writes the report in the format (UTF-8 text files; CSV with a byte order
// mark, so spreadsheets read the Chinese right). Throws PrintError.
void exportReport(const PreparedReport &report, ExportFormat format, const QString &path);

// Format for a file name's suffix (.pdf, .csv, .htm/.html, .txt), if any.
std::optional<ExportFormat> exportFormatForFile(const QString &path);
// File dialog filter naming every export format.
QString exportFileFilter();

// Asks for a file through the dialog service and exports the report there; a
// name without a known suffix gets ".pdf". Returns the path written, or an
// empty text when the user gave up. Throws PrintError.
QString exportWithDialog(QWidget *parent, const PreparedReport &report);

} // namespace print
