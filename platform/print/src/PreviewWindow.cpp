/*
 * Puts a report preview and a tool bar into a modal dialog. The page, zoom and print buttons act
 * on the preview widget, while export takes the report back from the preview and goes through the
 * file dialog. Print errors from printing and exporting are caught in the window and shown as
 * messages.
 */
#include "print/PreviewWindow.h"
#include "print/Export.h"
#include "print/PrintError.h"
#include "print/ReportPreview.h"
#include "ui/Dialogs.h"
#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace print {

PreviewWindow::PreviewWindow(const PreparedReport &report, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_preview = new ReportPreview(this);

    actPreviousPage = toolBar->addAction(QStringLiteral("上一页"), m_preview, &ReportPreview::previousPage);
    actNextPage = toolBar->addAction(QStringLiteral("下一页"), m_preview, &ReportPreview::nextPage);
    toolBar->addSeparator();
    // The lambda drops the checked flag of triggered(bool), which a direct connection would pass
    // on as the zoom step.
    actZoomIn = toolBar->addAction(QStringLiteral("放大"), m_preview, [this] { m_preview->zoomIn(); });
    actZoomOut = toolBar->addAction(QStringLiteral("缩小"), m_preview, [this] { m_preview->zoomOut(); });
    toolBar->addSeparator();
    actPrintSetup = toolBar->addAction(QStringLiteral("打印设置"), m_preview, &ReportPreview::printerSetup);
    actPrint = toolBar->addAction(QStringLiteral("打印"), this, [this] {
        // Caught here because an exception must not travel through Qt's event loop.
        try {
            m_preview->print();
        } catch (const PrintError &e) {
            ui::showError(this, e.message());
        }
    });
    actExport = toolBar->addAction(QStringLiteral("导出"), this, [this] { exportReport(); });
    toolBar->addSeparator();
    actClose = toolBar->addAction(QStringLiteral("关闭"), this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_preview, 1);
    resize(900, 700);
    m_preview->setReport(report);
}

void PreviewWindow::showModal(const PreparedReport &report, QWidget *parent)
{
    // exec() blocks until the dialog closes, so the window can live on the stack.
    PreviewWindow window(report, parent);
    window.exec();
}

// An empty result means a cancelled dialog or a failed export; a failure has been shown by then.
QString PreviewWindow::exportReport()
{
    try {
        return exportWithDialog(this, m_preview->report());
    } catch (const PrintError &e) {
        ui::showError(this, e.message());
        return {};
    }
}

} // namespace print
