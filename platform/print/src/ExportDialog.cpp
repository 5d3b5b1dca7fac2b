/*
 * Asks for a target file, picks the export format from its name and writes the report there.
 */
#include "print/Export.h"
#include "ui/Dialogs.h"

namespace print {

QString exportWithDialog(QWidget *parent, const PreparedReport &report)
{
    QString path = ui::dialogs().saveFileName(parent, QStringLiteral("导出"), QString(), exportFileFilter());
    if (path.isEmpty())
        return {};
    auto format = exportFormatForFile(path);
    if (!format) {
        // The suffix is appended to the name, and the returned path includes it.
        path += QStringLiteral(".pdf");
        format = ExportFormat::Pdf;
    }
    exportReport(report, *format, path);
    return path;
}

} // namespace print
