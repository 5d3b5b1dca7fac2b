// The bill's lines: adding, changing the quantity, deleting.
#include "MemberCardKinds.h"
#include "OrderDishMessages.h"
#include "TDMod.h"
#include "TfrmInput.h"
#include "TfrmOrderDish.h"
#include "patronvault/DemoData.h"
#include "patronvault/StockQuantity.h"
#include "ui/UpDown.h"
#include <QLabel>
#include <QLineEdit>

namespace {

const int kMaxLines = 12;
const int kMaxCount = 100;
const QString kGoodsClass = QStringLiteral("02");

} // namespace

bool TfrmOrderDish::IsGoods(const QString &categoryCode)
{
    DMod->RunSQL(DMod->ADOQuery, QStringLiteral("select 菜类统计代码 from T_菜类库 where 菜类代码 = ?"), {categoryCode},
                 true);
    return !DMod->ADOQuery.isEmpty() && DMod->ADOQuery.asString(QStringLiteral("菜类统计代码")) == kGoodsClass;
}

bool TfrmOrderDish::StockAllows(const QString &menuId, int count)
{
    db::Dataset &q = DMod->ADOQuery;
    DMod->RunSQL(q, QStringLiteral("select KuCunShu from SR_Store where KuFangBM = ? and ShangPinBM = ?"),
                 {patronvault::kFrontDeskWarehouse, menuId}, true);
    if (q.isEmpty()) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("该商品在仓库中没有库存!!!"), ui::Icon::Error);
        return false;
    }
    // KuCunShu counts ten-thousandths; whole units below the quantity cannot serve it.
    const qint64 stock = q.fieldByName(QStringLiteral("KuCunShu")).toLongLong();
    if (stock < qint64(count) * patronvault::kStockQuantityScale) {
        ui::messageBox(this, kCaptionKestrun,
                       QStringLiteral("该商品库存不足，当前库存数：") + patronvault::stockQuantityToText(stock),
                       ui::Icon::Error);
        return false;
    }
    return true;
}

bool TfrmOrderDish::AskQuantity(int &count)
{
    TfrmInput input(this);
    input.Label->setText(QStringLiteral("请输入商品数量："));
    input.SetupNumber(1, -1, 1, true);
    if (input.exec() != QDialog::Accepted)
        return false;
    count = input.UpDown->position();
    return true;
}

void TfrmOrderDish::BtnAddClick()
{
    db::Dataset &menu = DMod->ADOQueryMenu;
    if (!menu.isOpen() || menu.isEmpty())
        return;
    const QString menuId = menu.asString(QStringLiteral("菜品代码"));
    if (CardValid && isCountOrTimeCard(CardKind)) {
        if (DMod->ADOQueryConsume.recordCount() >= 1) {
            ui::messageBox(this, kCaptionKestrun, QStringLiteral("计次卡或限时卡每次只能点一种服务!!!"), ui::Icon::Error);
            return;
        }
        if (menuId != ServiceCode) {
            ui::messageBox(this, kCaptionKestrun, QStringLiteral("计次卡或限时卡对应的服务代码:") + ServiceCode,
                           ui::Icon::Error);
            return;
        }
    }
    const bool goods = IsGoods(menu.asString(QStringLiteral("菜类代码")));
    int count = 1;
    if (goods && !AskQuantity(count))
        return;
    EditMenuID->clear();
    EditMenuName->clear();
    EditMenuName->setFocus();
    if (goods && DMod->SysOptions.SysOpt_CanUsedStore && !StockAllows(menuId, count))
        return;
    AddBillLine(menuId, count);
    RecalcBill();
}

void TfrmOrderDish::EditCountKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    db::Dataset &menu = DMod->ADOQueryMenu;
    const bool itemChosen = menu.isOpen() && menu.recNo() >= 0;
    if (EditMenuID->text().trimmed().isEmpty() || EditMenuName->text().trimmed().isEmpty() || !itemChosen) {
        ui::messageBox(this, kCaptionEntertainment, QStringLiteral("【菜品代码】或者【菜品名称】无效。请核对。"),
                       ui::Icon::Error);
        EditMenuID->setFocus();
        return;
    }
    const QString text = EditCount->text();
    bool isNumber = false;
    const int count = text.trimmed().toInt(&isNumber);
    if (text.trimmed().isEmpty() || (isNumber && count == 0)) {
        ui::messageBox(this, kCaptionEntertainmentSystem,
                       QStringLiteral("请输入点菜的【数量】，并且保证其数量值不为【0】。）"), ui::Icon::Error);
        EditCount->setFocus();
        return;
    }
    // A count beyond the up-down's range is refused like any other that is no valid quantity.
    if (!isNumber || count < UpDown->min() || count > kMaxCount) {
        ui::messageBox(this, kCaptionKestrun,
                       QStringLiteral("【") + text + QStringLiteral("】") + QStringLiteral("不是一个有效的数量值。请重新输入。"),
                       ui::Icon::Error);
        EditCount->setFocus();
        return;
    }
    UpDown->setPosition(count);
    AddBillLine(menu.asString(QStringLiteral("菜品代码")), UpDown->position());
    RecalcBill();
    DMod->ADOQueryConsume.last();
    (LastSearchEdit ? LastSearchEdit : EditMenuID)->setFocus();
    EditMenuID->clear();
    EditMenuName->clear();
}

bool TfrmOrderDish::AddBillLine(const QString &menuId, int count)
{
    if (DMod->ADOQueryConsume.recordCount() >= kMaxLines) {
        ui::messageBox(this, kCaptionKestrun,
                       QStringLiteral("一次性落单数已超出限制（每次最大落单数为12项），请分多次落单。"),
                       ui::Icon::Warning);
        return false;
    }
    db::StoredProc &proc = DMod->ADOStoredProcOrderDish;
    proc.close();
    proc.setParam(QStringLiteral("@AccountNo"), AccountNo);
    proc.setParam(QStringLiteral("@MenuID"), menuId);
    proc.setParam(QStringLiteral("@OrderCount"), count);
    proc.setParam(QStringLiteral("@OrderDish_Man_Name"), DMod->UserName);
    proc.setParam(QStringLiteral("@OrderDish_Man_ID"), DMod->UserID);
    for (const char *name : {"@TCR_ID", "@TCR_Name", "@MRMFS_ID", "@MRMFS_Name", "@ZHULI_ID", "@ZHULI_Name"})
        proc.setParam(QString::fromLatin1(name), QString());
    proc.execProc();
    return true;
}

void TfrmOrderDish::ToolBtnModifClick()
{
    db::Dataset &lines = DMod->ADOQueryConsume;
    if (!lines.isOpen() || lines.isEmpty())
        return;
    const QVariant id = lines.fieldByName(QStringLiteral("ID"));
    const QString menuId = lines.asString(QStringLiteral("菜品代码"));
    const QString categoryCode = lines.asString(QStringLiteral("菜类代码"));
    int count = 1;
    if (!AskQuantity(count))
        return;
    if (IsGoods(categoryCode) && DMod->SysOptions.SysOpt_CanUsedStore
        && !StockAllows(menuId, count))
        return;
    // 金额 = 单价 × 数量, exact and rounded once to cents.
    DMod->RunSQL(DMod->ADOQuery, QStringLiteral("update T_消费明细库 set 数量 = ?, 金额 = dec_mul(单价, ?, 2) where ID = ?"),
                 {count, money::Money::fromWhole(count).toVariant(), id}, false);
    RecalcBill();
}

void TfrmOrderDish::DBAdvStringGridDblClickCell(int row)
{
    if (row > 0)
        ToolBtnModifClick();
}

void TfrmOrderDish::ToolButton5Click()
{
    db::Dataset &lines = DMod->ADOQueryConsume;
    if (!lines.isOpen() || lines.isEmpty()) {
        ui::messageBox(this, kCaptionKestrunSystem, QStringLiteral("落单记录为【空】，不能删除。"), ui::Icon::Error);
        return;
    }
    DMod->RunSQL(DMod->ADOQuery, QStringLiteral("delete from T_消费明细库 where ID = ?"),
                 {lines.fieldByName(QStringLiteral("ID"))}, false);
    RecalcBill();
}
