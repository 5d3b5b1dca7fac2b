/*
 * Wraps a prepared report in a page viewer with a toolbar for paging, zooming and printer setup.
 * Each toolbar action only forwards to QRPreview, which holds the viewing state, and the
 * constructor ends by handing it the report.
 */
#include "TfrmRepPreview.h"
#include "print/ReportPreview.h"
#include "ui/GuardedHandler.h"
#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tillora {

namespace {

constexpr int kButtonWidth = 75;

} // namespace

TfrmRepPreview::TfrmRepPreview(const print::PreparedReport &report, QWidget *owner) : QFrame(owner)
{
    tbTools = new QToolBar(this);
    tbTools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QRPreview = new print::ReportPreview(this);

    // Creates one action with its toolbar button. Both pointers are taken by reference because the
    // members passed in are set here.
    auto add = [this](QAction *&action, QToolButton *&button, QStyle::StandardPixmap icon, const QString &caption,
                      auto slot) {
        action = new QAction(style()->standardIcon(icon), caption, this);
        // QRPreview is the receiver as well as the target of the slots, so it has to exist before
        // the first add call.
        ui::connectGuarded(action, &QAction::triggered, QRPreview, slot);
        tbTools->addAction(action);
        // The toolbar makes the button when the action is added, so it can be looked up only after
        // addAction.
        button = qobject_cast<QToolButton *>(tbTools->widgetForAction(action));
        button->setAutoRaise(true);
        button->setMinimumWidth(kButtonWidth);
    };
    add(actPreviousPage, tbPreviousPage, QStyle::SP_ArrowBack, QStringLiteral("上一页"),
        [this] { QRPreview->previousPage(); });
    add(actNextPage, tbNextPage, QStyle::SP_ArrowForward, QStringLiteral("下一页"), [this] { QRPreview->nextPage(); });
    tbTools->addSeparator();
    add(actZoomIn, tbZoomin, QStyle::SP_ArrowUp, QStringLiteral("放大"), [this] { QRPreview->zoomIn(10); });
    add(actZoomOut, tbZoomOut, QStyle::SP_ArrowDown, QStringLiteral("缩小"), [this] { QRPreview->zoomOut(10); });
    tbTools->addSeparator();
    add(actPrintSetup, tbPrintSetup, QStyle::SP_FileDialogDetailedView, QStringLiteral("打印设置"),
        [this] { QRPreview->printerSetup(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbTools);
    layout->addWidget(QRPreview, 1);
    QRPreview->setReport(report);
}

} // namespace tillora
