/*
 * Shows a prepared report in a window with a toolbar for printing, files, export, zoom, search and
 * editing. The preview widget holds the report on show, and printing, saving, exporting and
 * searching all work from it, so they follow whatever was opened or edited last. Opening a file
 * replaces that report and cuts the link to the template, which turns editing off. Failures in
 * printing, opening, saving and exporting end in one error box and an empty or false result.
 */
#include "TfrmReportPreview.h"
#include "PreparedReportFile.h"
#include "stock/ShareUnit.h"
#include "print/Export.h"
#include "print/PrintError.h"
#include "print/ReportPreview.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace stock {
namespace {

QString preparedFilter()
{
    return QStringLiteral("预览报表 (*.%1)").arg(kPreparedReportSuffix);
}

} // namespace

TfrmReportPreview::TfrmReportPreview(const print::PreparedReport &report, EditFn edit, QWidget *parent)
    : QDialog(parent), m_edit(std::move(edit))
{
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + report.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_preview = new print::ReportPreview(this);

    actPrint = toolBar->addAction(QStringLiteral("打印"), this, [this] { printReport(); });
    actOpen = toolBar->addAction(QStringLiteral("打开"), this, [this] { openReport(); });
    actSave = toolBar->addAction(QStringLiteral("保存"), this, [this] { saveReport(); });
    actExport = toolBar->addAction(QStringLiteral("导出"), this, [this] { exportReport(); });
    toolBar->addSeparator();
    actZoomIn = toolBar->addAction(QStringLiteral("放大"), this, [this] { m_preview->zoomIn(); });
    actZoomOut = toolBar->addAction(QStringLiteral("缩小"), this, [this] { m_preview->zoomOut(); });
    actFind = toolBar->addAction(QStringLiteral("查找"), this, [this] { askFind(); });
    actPageSetup = toolBar->addAction(QStringLiteral("页面设置"), this, [this] { m_preview->printerSetup(); });
    actEdit = toolBar->addAction(QStringLiteral("编辑"), this, [this] { editReport(); });
    // An empty edit function converts to false, so a report without a template behind it cannot be
    // edited.
    actEdit->setEnabled(bool(m_edit));
    toolBar->addSeparator();
    actClose = toolBar->addAction(QStringLiteral("关闭"), this, &QDialog::accept);
    actFind->setShortcut(QKeySequence::Find);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_preview, 1);
    resize(900, 700);
    m_preview->setReport(report);
}

const print::PreparedReport &TfrmReportPreview::report() const
{
    return m_preview->report();
}

// The text comes from the exception being handled at the moment, not from the argument, so this
// may only be called inside a catch block.
void TfrmReportPreview::showFailure(const std::exception &)
{
    ui::showError(this, ui::currentExceptionText());
}

bool TfrmReportPreview::printReport()
{
    try {
        return m_preview->print();
    } catch (const std::exception &e) {
        showFailure(e);
        return false;
    }
}

QString TfrmReportPreview::openReport()
{
    const QString path = ui::dialogs().openFileName(this, QStringLiteral("打开"), QString(), preparedFilter());
    if (path.isEmpty())
        return {};
    try {
        // The file is loaded before setReport is entered. When loading throws, the old report
        // stays on show and can still be edited, because the edit function is dropped only further
        // down.
        m_preview->setReport(loadPreparedReport(path));
    } catch (const std::exception &e) {
        showFailure(e);
        return {};
    }
    // The report on show no longer comes from the template.
    m_edit = {};
    actEdit->setEnabled(false);
    return path;
}

QString TfrmReportPreview::saveReport()
{
    QString path = ui::dialogs().saveFileName(this, QStringLiteral("保存"), QString(), preparedFilter());
    if (path.isEmpty())
        return {};
    // A name typed without the suffix gets it, so "june" is saved as "june." plus the suffix and
    // openReport's filter finds it again. A suffix in other letter case is kept as typed.
    if (!path.endsWith(u'.' + kPreparedReportSuffix, Qt::CaseInsensitive))
        path += u'.' + kPreparedReportSuffix;
    try {
        savePreparedReport(report(), path);
    } catch (const std::exception &e) {
        showFailure(e);
        return {};
    }
    return path;
}

QString TfrmReportPreview::exportReport()
{
    try {
        return print::exportWithDialog(this, report());
    } catch (const std::exception &e) {
        showFailure(e);
        return {};
    }
}

int TfrmReportPreview::findText(const QString &text)
{
    const int pages = report().pageCount();
    if (text.isEmpty() || pages == 0)
        return 0;
    // Keeps the page arithmetic below in the range from 1 to pages even if the preview reports no
    // current page.
    const int current = qMax(1, m_preview->currentPage());
    // A new search starts on the page on show; searching again goes on from the next one.
    const int first = text == m_lastFind ? current % pages + 1 : current;
    m_lastFind = text;
    for (int i = 0; i < pages; ++i) {
        // Visits every page once, wrapping after the last: for first = 4 of 5 pages the order is
        // 4, 5, 1, 2, 3. A repeated search therefore comes back to the current page last and finds
        // it again if no other page matches.
        const int page = (first - 1 + i) % pages + 1;
        for (const print::PrintedText &printed : report().pages.at(page - 1).texts) {
            // A match must lie within one printed piece of text; words spread over two pieces are
            // not joined.
            if (printed.text.contains(text, Qt::CaseInsensitive)) {
                m_preview->setCurrentPage(page);
                return page;
            }
        }
    }
    return 0;
}

void TfrmReportPreview::askFind()
{
    bool ok = false;
    // The last search text is offered again, so accepting it unchanged moves on to the next page
    // that holds it.
    const QString text = QInputDialog::getText(this, QStringLiteral("查找"), QStringLiteral("查找内容："),
                                               QLineEdit::Normal, m_lastFind, &ok);
    if (!ok || text.isEmpty())
        return;
    if (findText(text) == 0)
        AppMessage.ShowInfo(QStringLiteral("未找到“%1”。").arg(text));
}

bool TfrmReportPreview::editReport()
{
    if (!m_edit)
        return false;
    // Nothing comes back when the editor was closed without saving; the report on show then stays
    // as it is.
    std::optional<print::PreparedReport> again = m_edit();
    if (!again)
        return false;
    m_preview->setReport(*again);
    return true;
}

} // namespace stock
