/*
 * Provides the common window for single-list queries: tool bar, title, criteria row, category tree
 * on the left and list on the right. A derived form fills the criteria row through
 * conditionLayout, then calls FillWarehouses and LoadTreeRoot. From then on, selecting a tree node
 * loads its children and calls ApplyFilter. The static helpers turn tree node and pinyin text into
 * filter conditions and keep the current goods across a reload. ShowWindow runs the form as a
 * dialog, inside the host's panel or as its own window, and closeEvent undoes the registration
 * with the host.
 */
#include "stock/FormSingleBase.h"
#include "stock/FirstWindowSize.h"
#include "stock/ExportUnit.h"
#include "stock/FilterExpression.h"
#include "stock/ReadOnlyCombo.h"
#include "stock/ShareUnit.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stock {
namespace {

// The list's colours: background 16777200, titles and footer 16310473.
const TQueryGridColours kListColours{QColor(0xF0, 0xFF, 0xFF), QColor(0xC9, 0xDE, 0xF8), QColor(0xC9, 0xDE, 0xF8)};

// Calculators tried in turn for the calculator button.
const char *const kCalculators[] = {"Calc.exe", "gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"};

// The buttons appear in the order of the calls, and the tool bar owns them.
QToolButton *toolButton(QToolBar *bar, const QString &text)
{
    auto *button = new QToolButton(bar);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(71, 38);
    bar->addWidget(button);
    return button;
}

} // namespace

TfrmSingleBase::TfrmSingleBase(QWidget *parent) : QDialog(parent), QryList(std::make_unique<db::Dataset>())
{
    setWindowTitle(QStringLiteral("表单模版"));
    QFont font(QStringLiteral("新宋体"));
    font.setPixelSize(12);
    setFont(font);
    // The form deletes itself when closed, so it must be created with new, and pointers to it are
    // invalid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without SysData the form can still be built, but its dataset has no connection.
    if (SysData)
        QryList->setConnection(SysData->Connection.get());

    auto *RzPanel1 = new QWidget(this);
    RzPanel1->setFixedHeight(59);
    RzPanel1->setStyleSheet(QStringLiteral("background: #B6DEFA;"));
    auto *tbControl = new QToolBar(RzPanel1);
    btnSearch = toolButton(tbControl, QStringLiteral("查询"));
    tbControl->addSeparator();
    btnPrint = toolButton(tbControl, QStringLiteral("打印"));
    btnPreview = toolButton(tbControl, QStringLiteral("预览"));
    tbControl->addSeparator();
    btnCalc = toolButton(tbControl, QStringLiteral("计算器"));
    btnHelp = toolButton(tbControl, QStringLiteral("帮助"));
    btnExit = toolButton(tbControl, QStringLiteral("退出"));
    auto *toolLayout = new QHBoxLayout(RzPanel1);
    toolLayout->setContentsMargins(4, 4, 4, 4);
    toolLayout->addWidget(tbControl);
    toolLayout->addStretch();

    auto *pnlTitle = new QWidget(this);
    pnlTitle->setFixedHeight(50);
    lblTitle = new QLabel(pnlTitle);
    QFont titleFont = font;
    titleFont.setPixelSize(21);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    auto *titleLayout = new QHBoxLayout(pnlTitle);
    titleLayout->addWidget(lblTitle);
    titleLayout->addStretch();

    pnlCondition = new QWidget(this);
    pnlCondition->setMinimumHeight(21);
    auto *criteria = new QHBoxLayout(pnlCondition);
    criteria->setContentsMargins(4, 0, 4, 0);

    spType = new QSplitter(Qt::Horizontal, this);
    tvType = new QTreeWidget(spType);
    tvType->setHeaderHidden(true);
    tvType->setMinimumWidth(100);
    dbgList = new TQueryGrid(QryList.get(), kListColours, spType);
    // Tracks which widget currently fills the right side; setListArea replaces it.
    m_listArea = dbgList;
    spType->addWidget(tvType);
    spType->addWidget(dbgList);
    spType->setSizes({210, 800});
    // Extra width goes to the list at index 1, while the tree keeps its own.
    spType->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(RzPanel1);
    layout->addWidget(pnlTitle);
    layout->addWidget(pnlCondition);
    layout->addWidget(spType, 1);

    ui::connectGuarded(btnCalc, &QToolButton::clicked, this, &TfrmSingleBase::btnCalcClick);
    ui::connectGuarded(btnExit, &QToolButton::clicked, this, &TfrmSingleBase::btnExitClick);
    // Ignored until LoadTreeRoot sets the flag, so the signals fired while the tree is being
    // filled do not load children or filter. The item is null when the tree loses its current
    // item.
    connect(tvType, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (m_treeHandlerAttached && current)
            ui::runGuarded([&] { tvTypeChange(current); }, this);
    });
}

TfrmSingleBase::~TfrmSingleBase() = default;

// The cast relies on the constructor having given pnlCondition a QHBoxLayout.
QHBoxLayout *TfrmSingleBase::conditionLayout() const
{
    return static_cast<QHBoxLayout *>(pnlCondition->layout());
}

// Puts another widget in the list's place. The old one is only hidden and stays in the splitter,
// so dbgList can still be used: with the list at index 1, the new area takes 1 and the list moves
// to 2.
void TfrmSingleBase::setListArea(QWidget *area)
{
    const int index = spType->indexOf(m_listArea);
    m_listArea->hide();
    spType->insertWidget(index, area);
    // The new area takes the width the window gains; the tree keeps its own.
    spType->setStretchFactor(index, 1);
    spType->setSizes({210, 800});
    m_listArea = area;
}

void TfrmSingleBase::btnCalcClick()
{
    // startDetached returns false when a program cannot be started, so the loop ends at the first
    // one that does; the message appears if none did.
    for (const char *program : kCalculators) {
        if (QProcess::startDetached(QString::fromLatin1(program), {}))
            return;
    }
    AppMessage.ShowInfo(QStringLiteral("系统目录中找不到可执行程序Calc.exe！"));
}

void TfrmSingleBase::btnExitClick()
{
    close();
}

// Registers with the host before showing, in both modes.
void TfrmSingleBase::ShowWindow(bool modal)
{
    if (HostForm)
        HostForm->ChildForm = this;
    if (modal) {
        // Set before exec, which blocks until the dialog closes.
        tvType->setFocus();
        exec();
        // A dialog with WA_DeleteOnClose is deleted by exec itself before it returns, so no member
        // may be touched after that call.
        return;
    }
    if (HostForm && HostForm->ClientPanel) {
        // With a host panel the form becomes an ordinary child widget that fills it. The geometry
        // follows setParent, since it is then relative to the panel, and show is needed because
        // setParent hides the widget.
        setParent(HostForm->ClientPanel, Qt::Widget);
        setGeometry(HostForm->ClientPanel->rect());
    }
    show();
    tvType->setFocus();
}

// Loads the warehouses with QiYongBZ 1 and ZhuXiaoBZ 0: all of them for "-1", otherwise just the
// one given, passed as a bound parameter. False means that loading failed; an empty result still
// returns true.
bool TfrmSingleBase::FillWarehouses(QComboBox *cboCk)
{
    const bool all = KuFangArgument == QLatin1String("-1");
    const TSelectStatement select =
        all ? TSelectStatement(QStringLiteral("select KuFangBM, KuFangMC from SR_Sys_StoreRoom "
                                              "where QiYongBZ = 1 and ZhuXiaoBZ = 0 order by KuFangBM"))
            : TSelectStatement(QStringLiteral("select KuFangBM, KuFangMC from SR_Sys_StoreRoom "
                                              "where QiYongBZ = 1 and ZhuXiaoBZ = 0 and KuFangBM = ?"),
                               {KuFangArgument});
    // Only the list of all warehouses may be changed.
    setComboReadOnly(cboCk, !all);
    // Holds until the method returns, so neither the filling nor the final setCurrentIndex
    // triggers a change handler.
    const QSignalBlocker blocker(cboCk);
    QString error;
    SysData->FillCombo(cboCk, select, QStringLiteral("KuFangBM"), QStringLiteral("KuFangMC"), false, QString(), error);
    if (!error.isEmpty()) {
        AppMessage.ShowInfo(QStringLiteral("加载库位列表出错！\r错误原因：") + error);
        return false;
    }
    // Starts from the first entry, or -1 for an empty list, and prefers the entry named by
    // StoreRoom. If that name is not in the list, the first entry stays.
    int index = cboCk->count() > 0 ? 0 : -1;
    if (!StoreRoom.KuFangMC.isEmpty()) {
        const int named = cboCk->findText(StoreRoom.KuFangMC, Qt::MatchFixedString);
        if (named >= 0)
            index = named;
    }
    cboCk->setCurrentIndex(index);
    return true;
}

// Reloads the top of the tree and applies the root's filter. After a failure the handler stays
// detached, so later changes of the current node have no effect.
bool TfrmSingleBase::LoadTreeRoot()
{
    m_treeHandlerAttached = false;
    QString error;
    SysData->LoadCategoryRoot(tvType, 0, 0, error);
    if (!error.isEmpty()) {
        AppMessage.ShowInfo(error);
        return false;
    }
    m_treeHandlerAttached = true;
    QTreeWidgetItem *root = tvType->topLevelItem(0);
    // Setting an item that is already current sends no signal, so the handler is called directly
    // in that case. Otherwise the signal calls it, and it runs once either way.
    if (tvType->currentItem() == root)
        tvTypeChange(root);
    else
        tvType->setCurrentItem(root);
    return true;
}

// If the children cannot be loaded, the message is shown and the previous filter stays in force.
void TfrmSingleBase::tvTypeChange(QTreeWidgetItem *node)
{
    QString error;
    SysData->LoadCategoryChildren(tvType, node, 1, 2, error);
    if (!error.isEmpty()) {
        AppMessage.ShowInfo(error);
        return;
    }
    node->setExpanded(true);
    ApplyFilter();
}

// Turns a tree node into a filter condition and a readable label. A level 1 node filters by its
// own code. A level 2 node needs its parent's code as well: "B" under "A" gives the label "A-B"
// and a condition on both columns. A null node, an item of another type or any other level gives
// no condition and the label for all categories. The label pointer may be null.
QString TfrmSingleBase::CategoryCondition(const QTreeWidgetItem *node, QString *label)
{
    const auto *item = node && node->type() == TTypeNodeItem::Type ? static_cast<const TTypeNodeItem *>(node) : nullptr;
    const int level = item ? item->level() : 0;
    if (level == 1) {
        if (label)
            *label = item->node.LeiBieMC;
        return QStringLiteral("LeiBieBM = ") + filterText(item->node.LeiBieBM);
    }
    if (level == 2) {
        // Relies on the parent of a level 2 node being a TTypeNodeItem too; the type is not
        // checked here.
        const auto *parent = static_cast<const TTypeNodeItem *>(item->parent());
        if (label)
            *label = parent->node.LeiBieMC + u'-' + item->node.LeiBieMC;
        return QStringLiteral("LeiBieBM = %1 and MingXiLBBM = %2")
            .arg(filterText(parent->node.LeiBieBM), filterText(item->node.LeiBieBM));
    }
    if (label)
        *label = QStringLiteral("全部分类");
    return QString();
}

// Surrounding blanks are ignored, and text of blanks alone gives no condition.
QString TfrmSingleBase::PinyinCondition(const QString &text)
{
    const QString prefix = text.trimmed();
    return prefix.isEmpty() ? QString() : QStringLiteral("PinYinMa starting with ") + filterText(prefix);
}

// Leaves out empty conditions so that no stray "and" appears: an empty one and "X" give just "X",
// and nothing but empty ones gives an empty string.
QString TfrmSingleBase::JoinConditions(const QStringList &conditions)
{
    QStringList kept;
    for (const QString &c : conditions) {
        if (!c.isEmpty())
            kept << c;
    }
    return kept.join(QStringLiteral(" and "));
}

// Pairs with LocateCode: read the code before a reload and pass it back afterwards. An empty
// string means there was no row to remember.
QString TfrmSingleBase::CurrentCode(const db::Dataset &dataset)
{
    if (!dataset.isOpen() || dataset.isEmpty())
        return QString();
    return dataset.asString(QStringLiteral("ShangPinBM"));
}

// Falls back to the first row when no code was remembered or when the goods are no longer in the
// list.
void TfrmSingleBase::LocateCode(db::Dataset &dataset, const QString &code)
{
    if (!dataset.isOpen())
        return;
    if (code.isEmpty() || !dataset.locate(QStringLiteral("ShangPinBM"), code, db::Dataset::CaseInsensitive))
        dataset.first();
}

void TfrmSingleBase::showEvent(QShowEvent *event)
{
    applyFirstWindowSize(*this);
    QDialog::showEvent(event);
    // A form embedded in the host's panel has a parent and keeps the size it was given.
    if (!parentWidget())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmSingleBase::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A stand-alone window is maximised again whenever it becomes active.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow() && !isMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmSingleBase::keyPressEvent(QKeyEvent *event)
{
    // Esc means nothing here: the window closes by its exit button or its frame only.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        // QDialog would close on this key. Accepting the event also keeps it from travelling on to
        // the parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSingleBase::closeEvent(QCloseEvent *event)
{
    // The form is deleted after closing, so the host must not keep its pointer. The comparison
    // leaves the entry alone if another form has registered since.
    if (HostForm && HostForm->ChildForm == this)
        HostForm->ChildForm = nullptr;
    QDialog::closeEvent(event);
}

// An empty refusal means the warehouse exists and is enabled, and only then are ChuKuFS and
// JiJiaFS filled in. The failure prefix is used just for exceptions, not for the ordinary
// refusals. The lookup runs on the shared SysData->Query, so a result still needed from that
// dataset has to be read before this call.
TWarehouseCheck CheckWarehouseArgument(const QString &KuFangBM, const QString &failurePrefix)
{
    TWarehouseCheck check;
    if (KuFangBM.isEmpty()) {
        check.refusal = QStringLiteral("参数错误: 库房编码不能为空！");
        return check;
    }
    try {
        db::Dataset &query = *SysData->Query;
        TSysDataModule::RunSQL(query, TSelectStatement(QStringLiteral("select QiYongBZ, ChuKuFS, JiJiaFS "
                                                                      "from SR_Sys_StoreRoom where KuFangBM = ?"),
                                                       {KuFangBM}));
        if (query.isEmpty()) {
            check.refusal = QStringLiteral("库房未定义！");
        } else if (query.asInteger(QStringLiteral("QiYongBZ")) == 0) {
            check.refusal = QStringLiteral("库房未启用，不能进行操作！");
        } else {
            check.ChuKuFS = query.asInteger(QStringLiteral("ChuKuFS"));
            check.JiJiaFS = query.asInteger(QStringLiteral("JiJiaFS"));
        }
        query.close();
    } catch (const std::exception &) {
        check.refusal = failurePrefix + ui::currentExceptionText();
    }
    return check;
}

} // namespace stock
