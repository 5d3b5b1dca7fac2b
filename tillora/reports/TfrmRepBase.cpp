/*
 * Provides a report window with a button bar and two stacked pages, a grid of rows and an embedded
 * preview. One dataset feeds both the grid's model and qrReport; BindDataSet is the single place
 * that changes it and keeps the two in step. Creating the report binds the data and shows the
 * grid, and the preview button switches between the pages. The grid is taken off its model while a
 * preview is up and put back on return.
 */
#include "TfrmRepBase.h"
#include "TfrmRepPreview.h"
#include "print/Printing.h"
#include "ui/GuardedHandler.h"
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tillora {

// Name under which BindDataSet registers the rows with qrReport. Report bands that print these
// rows must refer to this name.
const QString TfrmRepBase::ReportData = QStringLiteral("dsData");

namespace {

constexpr int kTopBarHeight = 73;

// Takes a colour with red in the lowest byte, the reverse of Qt's 0xRRGGBB order: 0x0000FF comes
// out red, not blue. The shift binds tighter than the mask, so each byte is moved down before it
// is cut out.
QColor fromBgr(unsigned bgr)
{
    return QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF));
}

void paint(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget lets its parent's background show through, and the palette
    // colour set above would not be seen.
    widget->setAutoFillBackground(true);
}

QToolButton *topButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    return button;
}

} // namespace

TfrmRepBase::TfrmRepBase(QWidget *owner) : QDialog(owner)
{
    // Having no frame also means having no title bar or system close button, hence the close
    // button in the bar.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // There may be no screen to ask; the window then keeps its default geometry. The available
    // area leaves out space reserved by the desktop, such as a task bar.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    PanelTopBar = new QFrame(this);
    PanelTopBar->setFixedHeight(kTopBarHeight);
    paint(PanelTopBar, fromBgr(16440758));
    Image1 = new QLabel(PanelTopBar);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(48, 48));
    pnlContainer = new QFrame(PanelTopBar);
    paint(pnlContainer, fromBgr(16446180));
    sbCreateReport = topButton(PanelTopBar, QStyle::SP_BrowserReload, QStringLiteral("生成报表"));
    sbPrintPreview = topButton(PanelTopBar, QStyle::SP_FileDialogContentsView, QStringLiteral("打印预览"));
    // Checkable, so the button itself records which page is wanted; Qt flips it before clicked is
    // emitted, and sbPrintPreviewClick reads the new state.
    sbPrintPreview->setCheckable(true);
    sbPrint = topButton(PanelTopBar, QStyle::SP_DialogSaveButton, QStringLiteral("打印"));
    SpeedButton1 = topButton(PanelTopBar, QStyle::SP_DialogCloseButton, QStringLiteral("关闭"));
    auto *bar = new QHBoxLayout(PanelTopBar);
    bar->setContentsMargins(6, 2, 6, 2);
    bar->addWidget(Image1);
    bar->addWidget(pnlContainer, 1);
    for (QToolButton *button : {sbCreateReport, sbPrintPreview, sbPrint, SpeedButton1})
        bar->addWidget(button);

    pcControl = new QStackedWidget(this);
    tsGrid = new QWidget(pcControl);
    DBAdvGrid = new QTableView(tsGrid);
    DBAdvGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *gridLayout = new QVBoxLayout(tsGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(DBAdvGrid);
    tsReports = new QWidget(pcControl);
    auto *reportLayout = new QVBoxLayout(tsReports);
    reportLayout->setContentsMargins(0, 0, 0, 0);
    // The order fixes the page numbers the click handlers use: 0 for the grid, 1 for the preview.
    pcControl->addWidget(tsGrid);
    pcControl->addWidget(tsReports);
    pnlReport = new QWidget(this);
    pnlReport->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelTopBar);
    layout->addWidget(pcControl, 1);

    qrReport.setPage(print::PageSetup::a4Portrait(10));
    qrReport.setCopies(1);
    qrReport.setPrintFirstPageHeader(true);
    qrReport.setPrintLastPageFooter(true);

    ui::connectGuarded(sbCreateReport, &QToolButton::clicked, this, &TfrmRepBase::sbCreateReportClick);
    ui::connectGuarded(sbPrintPreview, &QToolButton::clicked, this, &TfrmRepBase::sbPrintPreviewClick);
    ui::connectGuarded(sbPrint, &QToolButton::clicked, this, &TfrmRepBase::sbPrintClick);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TfrmRepBase::SpeedButton1Click);
}

// Members are destroyed before the QWidget base deletes the child widgets, so the grid would
// outlive m_model. Taking it off the model first avoids that.
TfrmRepBase::~TfrmRepBase()
{
    DBAdvGrid->setModel(nullptr);
}

// There is no dataset at this level. BindReportData then binds null, which leaves the grid without
// a model.
db::Dataset *TfrmRepBase::GetReportDataSet()
{
    return nullptr;
}

void TfrmRepBase::BindReportData()
{
    BindDataSet(GetReportDataSet());
}

void TfrmRepBase::SetDesignDataSet(db::Dataset *dataset)
{
    BindDataSet(dataset);
}

// Accepts null, which drops the model and empties the grid. The grid must be detached first,
// because assigning m_model destroys the model it was showing.
void TfrmRepBase::BindDataSet(db::Dataset *dataset)
{
    DetachGrid();
    m_dsData = dataset;
    qrReport.setDataset(ReportData, dataset);
    m_model = dataset ? std::make_unique<db::DatasetModel>(dataset) : nullptr;
    // A new model knows nothing of the columns set earlier, so they are supplied again from
    // m_columns.
    if (m_model)
        m_model->setColumns(m_columns);
    AttachGrid();
}

// May be called before or after data is bound: the lists are stored, and BindDataSet and
// AttachGrid apply them to later models.
void TfrmRepBase::SetGridColumns(const QList<db::DatasetModel::Column> &columns, const QList<int> &widths)
{
    m_columns = columns;
    m_columnWidths = widths;
    if (m_model)
        m_model->setColumns(columns);
    ApplyColumnWidths();
}

// False before data is bound and while the grid is detached for a preview. The test of m_model is
// needed because a null model would otherwise compare equal to a grid without one.
bool TfrmRepBase::GridOnDataSource() const
{
    return m_model && DBAdvGrid->model() == m_model.get();
}

void TfrmRepBase::AttachGrid()
{
    DBAdvGrid->setModel(m_model.get());
    ApplyColumnWidths(); // a new model resets the header's sections
}

// Widths go by position; columns beyond the end of the list keep the width the header gives them.
void TfrmRepBase::ApplyColumnWidths()
{
    for (int i = 0; i < m_columnWidths.size(); ++i)
        DBAdvGrid->setColumnWidth(i, m_columnWidths.at(i));
}

void TfrmRepBase::DetachGrid()
{
    DBAdvGrid->setModel(nullptr);
}

// Rebinds the data and returns to the grid page. Unchecking the button in code emits no clicked
// signal, so sbPrintPreviewClick does not run as well.
void TfrmRepBase::sbCreateReportClick()
{
    BindReportData();
    pcControl->setCurrentIndex(0);
    sbPrintPreview->setChecked(false);
}

// Shows the page matching the button. The grid is attached again when leaving the preview, and
// also when there is no dataset to prepare.
void TfrmRepBase::sbPrintPreviewClick()
{
    pnlReport->hide();
    const bool preview = sbPrintPreview->isChecked();
    pcControl->setCurrentIndex(preview ? 1 : 0);
    if (preview && qrReport.dataset(ReportData)) {
        DetachGrid(); // the report's walk over the rows must not move the grid
        qrReportPreview(qrReport.prepare());
    } else {
        AttachGrid();
    }
}

// Keeps at most one preview: the previous one is deleted before its replacement is built, and
// deleting null the first time does no harm. The new one belongs to tsReports.
void TfrmRepBase::qrReportPreview(const print::PreparedReport &pages)
{
    delete m_preview.data();
    m_preview = new TfrmRepPreview(pages, tsReports);
    tsReports->layout()->addWidget(m_preview);
    m_preview->show();
}

// Prepares the pages afresh instead of reusing those in the preview, so no preview has to be
// opened first.
void TfrmRepBase::sbPrintClick()
{
    print::printDirect(qrReport.prepare());
}

void TfrmRepBase::SpeedButton1Click()
{
    close();
}

} // namespace tillora
