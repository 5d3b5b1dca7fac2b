/*
 * Runs the life of the sales window for one open bill: it builds the controls, ties their signals
 * to the handlers, loads the bill and the menu, and cleans up on closing. Events come in either as
 * signals or through eventFilter, which catches key presses, focus changes and tree clicks before
 * the widgets see them. Closing goes through done(), which deletes the bill unless it was settled;
 * m_closing keeps that clean-up from closing the window a second time.
 */
#include "TfrmOrderDish.h"
#include "DataGrid.h"
#include "NumericEdit.h"
#include "TDMod.h"
#include "ui/GuardedHandler.h"
#include "ui/UpDown.h"
#include <QGuiApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace tillora {

TfrmOrderDish::TfrmOrderDish(TDMod &dm, const QString &billNo, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , AccountNo(billNo)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmOrderDish"));
    setWindowTitle(QStringLiteral("商品销售"));
    setModal(true);
    CreateControls();

    // The grids follow their data sets; picking a row in a grid is a click on it.
    ui::connectGuarded(TreeViewMenuType, &QTreeWidget::currentItemChanged, this,
                       [this](QTreeWidgetItem *node) { TreeViewMenuTypeChange(node); });
    // Mouse presses on an item view arrive at its viewport, not at the tree itself, so the filter
    // sits there.
    TreeViewMenuType->viewport()->installEventFilter(this);
    ui::connectGuarded(DBGridMenu, &QAbstractItemView::clicked, this, [this] { DBGridMenuClick(); });
    ui::connectGuarded(DBGridMenu, &DataGrid::keyPressed, this, [this] { DBGridMenuKeyPress(); });
    ui::connectGuarded(DBGridMenu, &QAbstractItemView::doubleClicked, this, [this] { DBGridMenuDblClick(); });
    // Model rows count from 0 and the handler's rows from 1, so the first line arrives as 1.
    ui::connectGuarded(DBAdvStringGrid, &QAbstractItemView::doubleClicked, this,
                       [this](const QModelIndex &index) { DBAdvStringGridDblClickCell(index.row() + 1); });
    for (QLineEdit *box : {EditMenuID, EditMenuName, EditCount})
        box->installEventFilter(this);

    // The up-down and the count box show the same quantity.
    auto showPosition = [this] {
        const QString text = QString::number(UpDown->position());
        if (EditCount->text() != text)
            EditCount->setText(text);
    };
    connect(UpDown->upButton(), &QToolButton::clicked, this, showPosition);
    connect(UpDown->downButton(), &QToolButton::clicked, this, showPosition);
    // textEdited fires for typing only, so the setText above does not come back here. Empty text
    // or a number outside the up-down's range leaves the position as it was.
    connect(EditCount, &QLineEdit::textEdited, this, [this](const QString &text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok && value >= UpDown->min() && value <= UpDown->max())
            UpDown->setPosition(value);
    });

    ui::connectGuarded(BtnAdd, &QToolButton::clicked, this, [this] { BtnAddClick(); });
    ui::connectGuarded(ToolButton5, &QToolButton::clicked, this, [this] { ToolButton5Click(); });
    ui::connectGuarded(ToolBtnModif, &QToolButton::clicked, this, [this] { ToolBtnModifClick(); });
    ui::connectGuarded(ToolBtnCancel, &QToolButton::clicked, this, [this] { ToolBtnCancelClick(); });
    ui::connectGuarded(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    ConnectSettlement();

    FormCreate();
    Timer->start();
}

TfrmOrderDish::~TfrmOrderDish() = default;

void TfrmOrderDish::FormCreate()
{
    // Set before RecalcBill, which computes the amount due from this rate.
    DiscountRate = 100;
    m_dm.OpenBillLines(AccountNo);
    LabelRoomName1->setText(AccountNo);
    LabelUser->setText(QStringLiteral("操作员：") + m_dm.UserName() + QStringLiteral(" (") + m_dm.UserID()
                       + QStringLiteral(")"));
    RecalcBill();

    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen && screen->geometry().width() >= 800)
        resize(800, 600);
    else
        adjustSize();
    // Comes after the resize, since the position is worked out from the window's size.
    CenterOnScreen();

    LoadCategoryTree();
    if (QTreeWidgetItem *first = TreeViewMenuType->topLevelItem(0))
        TreeViewMenuType->expandRecursively(TreeViewMenuType->indexFromItem(first));
    m_dm.SelectActiveItems();
    SetPriceColumn();

    const QRegularExpression digits(QStringLiteral("\\d*"));
    EditMenuID->setValidator(new QRegularExpressionValidator(digits, EditMenuID));
    EditCount->setValidator(new QRegularExpressionValidator(digits, EditCount));
    EditMenuID->setFocus();
}

void TfrmOrderDish::CenterOnScreen()
{
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // Only the size counts here; moving the centre gives the corner. An 800 by 600 window in
        // an available area of 1920 by 1040 at the origin goes to (560, 220).
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmOrderDish::done(int result)
{
    // Every way out but a settled bill deletes the bill and its lines.
    if (result != QDialog::Accepted && !m_closing) {
        // Set before FormClose, because ToolBtnCancelClick would otherwise call reject() and enter
        // done() again.
        m_closing = true;
        // A bill that cannot be deleted keeps the window open, the error shown.
        if (!ui::runGuarded([this] { FormClose(); })) {
            // Reset so that the next attempt to close tries the deletion again.
            m_closing = false;
            return;
        }
    }
    Timer->stop();
    QDialog::done(result);
    m_closing = false;
}

void TfrmOrderDish::FormClose()
{
    m_dm.ADOQueryMenu.close();
    // Called directly, not through a click, so that a failure keeps the window open.
    if (ToolBtnCancel->isEnabled())
        ToolBtnCancelClick();
}

void TfrmOrderDish::ToolBtnCancelClick()
{
    m_dm.DeleteOpenBill(AccountNo);
    // A click on the button has to close the window itself; a call from FormClose comes from a
    // done() already under way.
    if (!m_closing)
        reject();
}

void TfrmOrderDish::TimerTimer()
{
    // Each tick flips the box, which makes the sum blink. isHidden() tells the box's own state,
    // whereas isVisible() would also be false while the window is not shown.
    EditSumMoney->setVisible(EditSumMoney->isHidden());
}

void TfrmOrderDish::keyPressEvent(QKeyEvent *event)
{
    // Escape does not throw the bill away; only " 取消 " does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmOrderDish::eventFilter(QObject *watched, QEvent *event)
{
    return ui::runGuardedFilter([&] {
        const bool press = event->type() == QEvent::KeyPress;
        if (press || event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            if (watched == EditMenuID) {
                // The filter runs before the box handles the key: on the press the text is still
                // the old one, on the release it already holds what was typed.
                press ? EditMenuIDKeyDown(key) : EditMenuIDKeyUp(key);
                // An Enter press stops here instead of reaching the dialog, where it could click a
                // default button; other keys go on to the box.
                return press && enter;
            }
            if (watched == EditMenuName && press) {
                EditMenuNameKeyDown(key);
                return enter;
            }
            if (watched == EditCount && press) {
                EditCountKeyDown(key);
                return enter;
            }
        }
        // Leaving the card number box for another control of the window (not for a box or another window).
        if (watched == Edit3 && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Edit3Exit();
        }
        // The first click on the tree counts before the selection it makes.
        if (watched == TreeViewMenuType->viewport() && event->type() == QEvent::MouseButtonPress)
            TreeViewMenuTypeClick();
        return QDialog::eventFilter(watched, event);
    });
}

} // namespace tillora
