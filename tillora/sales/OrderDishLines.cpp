// The bill's lines: adding, changing the quantity, deleting.
#include "MemberCardKinds.h"
#include "OrderDishMessages.h"
#include "TDMod.h"
#include "TfrmInput.h"
#include "TfrmOrderDish.h"
#include "patronvault/StockQuantity.h"
#include "ui/UpDown.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace tillora {

namespace {

// AddBillLine's message names this limit as 12 in its text, so the two have to change together.
const int kMaxLines = 12;
// Upper limit for the count box; the up-down beside it is set to the same maximum in
// CreateControls.
const int kMaxCount = 100;

// Caption and text travel together because the two kinds of refusal use different captions.
struct Refusal {
    QString caption;
    QString text;
};

// Why a quantity typed into the count box or the quantity dialog is refused;
// nothing when it is a whole number from minimum to maximum.
std::optional<Refusal> quantityRefusal(const QString &text, int minimum, int maximum)
{
    // With a range of 1 to 100, " 5 " passes because the text is trimmed. An empty text and "0"
    // get the first message; "abc", "2.5", "-3" and "101" get the second. A number too large for
    // an int fails in toInt and also gets the second.
    bool isNumber = false;
    const int count = text.trimmed().toInt(&isNumber);
    if (text.trimmed().isEmpty() || (isNumber && count == 0))
        return Refusal{kCaptionEntertainmentSystem, QStringLiteral("请输入点菜的【数量】，并且保证其数量值不为【0】。）")};
    if (!isNumber || count < minimum || count > maximum)
        return Refusal{kCaptionKestrun,
                       QStringLiteral("【") + text + QStringLiteral("】") + QStringLiteral("不是一个有效的数量值。请重新输入。")};
    return std::nullopt;
}

} // namespace

// Shows the reason itself when it returns false, so callers just stop. Finding no stock record is
// told apart from having too little stock.
bool TfrmOrderDish::StockAllows(const QString &menuId, int count)
{
    const std::optional<qint64> found = m_dm.GoodsStock(menuId);
    if (!found) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("该商品在仓库中没有库存!!!"), ui::Icon::Error);
        return false;
    }
    // KuCunShu counts ten-thousandths; whole units below the quantity cannot serve it.
    const qint64 stock = *found;
    // The count is widened to 64 bits before it is multiplied. A count of 3 needs 30000 in stock
    // units: 30000 passes, 29999 is refused.
    if (stock < qint64(count) * patronvault::kStockQuantityScale) {
        ui::messageBox(this, kCaptionKestrun,
                       QStringLiteral("该商品库存不足，当前库存数：") + patronvault::stockQuantityToText(stock),
                       ui::Icon::Error);
        return false;
    }
    return true;
}

// Returns false when the dialog is cancelled and leaves count as it was. Each round opens a new
// dialog, so a refused text is not kept.
bool TfrmOrderDish::AskQuantity(int &count)
{
    // Asked again after a text that is no quantity; an empty box takes the up-down's position.
    for (;;) {
        TfrmInput input(this);
        input.Label->setText(QStringLiteral("请输入商品数量："));
        input.SetupNumber(1, -1, 1, true);
        if (input.exec() != QDialog::Accepted)
            return false;
        const QString text = input.Edit->currentText();
        const std::optional<Refusal> refused = quantityRefusal(text, input.UpDown->min(), input.UpDown->max());
        // quantityRefusal also refuses an empty text, so emptiness has to be tested here for the
        // position to be taken. The quantity is read from the up-down, not parsed from the text.
        if (text.trimmed().isEmpty() || !refused) {
            count = input.UpDown->position();
            return true;
        }
        ui::messageBox(this, refused->caption, refused->text, ui::Icon::Error);
    }
}

// Adds the item current in the grid's dataset. The order is the card's rule, the quantity, the
// stock and then the line, so a refusal at any step leaves the bill unchanged.
void TfrmOrderDish::BtnAddClick()
{
    db::Dataset &menu = m_dm.ADOQueryMenu;
    if (!menu.isOpen() || menu.isEmpty())
        return;
    const QString menuId = menu.asString(QStringLiteral("菜品代码"));
    // The same rule that Edit3Change applies when the card is read after the lines: one line at
    // most, and only for the card's own service.
    if (CardValid && isCountOrTimeCard(CardKind)) {
        if (m_dm.ADOQueryConsume.recordCount() >= 1) {
            ui::messageBox(this, kCaptionKestrun, QStringLiteral("计次卡或限时卡每次只能点一种服务!!!"), ui::Icon::Error);
            return;
        }
        if (menuId != ServiceCode) {
            ui::messageBox(this, kCaptionKestrun, QStringLiteral("计次卡或限时卡对应的服务代码:") + ServiceCode,
                           ui::Icon::Error);
            return;
        }
    }
    // Only goods ask for a quantity here; any other item is added with a count of 1.
    const bool goods = m_dm.IsGoodsCategory(menu.asString(QStringLiteral("菜类代码")));
    int count = 1;
    if (goods && !AskQuantity(count))
        return;
    // Cleared before the stock check, so the search starts afresh even when the stock is refused.
    // Cancelling the quantity dialog leaves both boxes as they were.
    EditMenuID->clear();
    EditMenuName->clear();
    EditMenuName->setFocus();
    if (goods && m_dm.SysOptions().SysOpt_CanUsedStore && !StockAllows(menuId, count))
        return;
    AddBillLine(menuId, count);
    RecalcBill();
}

// Enter in the count box adds the chosen item with the count typed. It needs both search boxes
// filled and a current record in the item dataset; a negative recNo means there is none.
void TfrmOrderDish::EditCountKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    db::Dataset &menu = m_dm.ADOQueryMenu;
    const bool itemChosen = menu.isOpen() && menu.recNo() >= 0;
    if (EditMenuID->text().trimmed().isEmpty() || EditMenuName->text().trimmed().isEmpty() || !itemChosen) {
        ui::messageBox(this, kCaptionEntertainment, QStringLiteral("【菜品代码】或者【菜品名称】无效。请核对。"),
                       ui::Icon::Error);
        EditMenuID->setFocus();
        return;
    }
    // A count beyond the up-down's range is refused like any other that is no valid quantity.
    if (const std::optional<Refusal> refused = quantityRefusal(EditCount->text(), UpDown->min(), kMaxCount)) {
        ui::messageBox(this, refused->caption, refused->text, ui::Icon::Error);
        EditCount->setFocus();
        return;
    }
    // The text has passed quantityRefusal, so toInt cannot fail here. The line below takes its
    // count from the position just set.
    UpDown->setPosition(EditCount->text().trimmed().toInt());
    AddBillLine(menu.asString(QStringLiteral("菜品代码")), UpDown->position());
    RecalcBill();
    // Makes the last line current, which is the one the change and delete buttons act on. The
    // focus then returns to the box the item was searched with, or to the code box when there was
    // no search yet.
    m_dm.ADOQueryConsume.last();
    (LastSearchEdit ? LastSearchEdit : EditMenuID)->setFocus();
    EditMenuID->clear();
    EditMenuName->clear();
}

// With 11 lines a twelfth is still added; with 12 the user is told and nothing changes. The totals
// are not updated here: callers run RecalcBill afterwards.
bool TfrmOrderDish::AddBillLine(const QString &menuId, int count)
{
    if (m_dm.ADOQueryConsume.recordCount() >= kMaxLines) {
        ui::messageBox(this, kCaptionKestrun,
                       QStringLiteral("一次性落单数已超出限制（每次最大落单数为12项），请分多次落单。"),
                       ui::Icon::Warning);
        return false;
    }
    m_dm.OrderDish(AccountNo, menuId, count);
    return true;
}

void TfrmOrderDish::ToolBtnModifClick()
{
    db::Dataset &lines = m_dm.ADOQueryConsume;
    if (!lines.isOpen() || lines.isEmpty())
        return;
    // Read before the dialog opens, so that the change goes to the line chosen at the click.
    const QVariant id = lines.fieldByName(QStringLiteral("ID"));
    const QString menuId = lines.asString(QStringLiteral("菜品代码"));
    const QString categoryCode = lines.asString(QStringLiteral("菜类代码"));
    int count = 1;
    if (!AskQuantity(count))
        return;
    // The quantity is asked for every kind of item, but stock is checked only for goods and only
    // when the option is on. The check uses the whole new quantity, not the increase.
    if (m_dm.IsGoodsCategory(categoryCode) && m_dm.SysOptions().SysOpt_CanUsedStore && !StockAllows(menuId, count))
        return;
    m_dm.ModifyBillLine(id, count);
    RecalcBill();
}

void TfrmOrderDish::DBAdvStringGridDblClickCell(int row)
{
    // Rows below 1 are ignored. The row only decides whether to act: the line changed is the
    // dataset's current one.
    if (row > 0)
        ToolBtnModifClick();
}

void TfrmOrderDish::ToolButton5Click()
{
    db::Dataset &lines = m_dm.ADOQueryConsume;
    if (!lines.isOpen() || lines.isEmpty()) {
        ui::messageBox(this, kCaptionKestrunSystem, QStringLiteral("落单记录为【空】，不能删除。"), ui::Icon::Error);
        return;
    }
    // Deletes the current line by its ID without asking first.
    m_dm.DeleteBillLine(lines.fieldByName(QStringLiteral("ID")));
    RecalcBill();
}

} // namespace tillora
