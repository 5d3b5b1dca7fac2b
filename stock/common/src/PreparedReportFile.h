#pragma once
#include "print/PreparedReport.h"
#include <QString>

namespace stock {

// Prepared reports saved from the preview window and opened in it again: an
// XML file (suffix ".fpx") holding the paper and every printed band, text and
// line of every page as it was laid out.
inline const QString kPreparedReportSuffix = QStringLiteral("fpx");

// Throws print::PrintError when the file cannot be written.
void savePreparedReport(const print::PreparedReport &report, const QString &path);
// Throws print::PrintError when the file cannot be read or is not a prepared report.
print::PreparedReport loadPreparedReport(const QString &path);

} // namespace stock
