/*
 * Holds the stock-out rules that need no database or window: which types a warehouse kind may
 * issue, whether a counterpart is required, whether stock and package size allow a quantity, and
 * how batch lines are numbered. The refusal functions share one convention: an empty text accepts,
 * and other text is the message to show, so callers test for emptiness. LoaderRefusal can also
 * change its caller's permissionMode.
 */
#include "stock/issuebook/ExportRules.h"
#include "patronvault/StockDecimal.h"
#include <stdexcept>

namespace stock::issuebook {

QString LoaderRefusal(int kind, int type, int &permissionMode)
{
    if (type < 0 || type >= 6)
        return QStringLiteral("参数错误：出库类别无效！");
    if (kind == 0 && type == kSalesIssue)
        return QStringLiteral("当前库位无销售出库功能!");
    if (kind == 1 && type == kRequisition)
        return QStringLiteral("当前库位无领用出库功能！");
    if (kind == 1 && type == kSalesIssue) {
        if (permissionMode == 1)
            return QStringLiteral("当前库位无销售库开单功能！");
        // Reached only for a sales issue from kind 1 whose mode was not 1; a refused call leaves
        // the caller's value untouched.
        permissionMode = 3;
    }
    return {};
}

bool TakesCounterpart(int kind, int type)
{
    if (kind == 0)
        return type == kRequisition || type == kTransfer || type == kReturn;
    if (kind == 1)
        return type == kTransfer || type == kReturn;
    return false;
}

QString CounterpartRefusal(int kind, int type, bool hasCounterpart)
{
    if (kind != 0 && kind != 1)
        return QStringLiteral("库房类别无效！");
    if (type < 0 || type >= 6)
        return QStringLiteral("出库类别无效！");
    if (!TakesCounterpart(kind, type) || hasCounterpart)
        return {};
    return kind == 0 && type == kReturn ? QStringLiteral("供应商不能为空！") : QStringLiteral("入库库位不能为空！");
}

QString StockShortfall(const QString &name, const QString &batch, const QString &unit, qint64 quantity,
                       std::optional<qint64> stock)
{
    // A missing figure is told apart from a stock of 0, which goes on to the comparison below and
    // is reported as the amount held.
    if (!stock)
        return batch.isEmpty() ? QStringLiteral("商品【%1】当前无库存，不能出库！").arg(name)
                               : QStringLiteral("商品【%1】批号%2当前无库存，不能出库！").arg(name, batch);
    if (quantity <= *stock)
        return {};
    const QString held = patronvault::decimalToText(*stock);
    return batch.isEmpty() ? QStringLiteral("商品【%1】当前库存只有%2%3，不能出库！").arg(name, held, unit)
                           : QStringLiteral("商品【%1】批号%2当前库存只有%3%4，不能出库！").arg(name, batch, held, unit);
}

QString PackageRefusal(const QString &name, qint64 quantity, qint64 package)
{
    const qint64 whole = quantity / patronvault::kDecimalScale;
    const qint64 packageWhole = package / patronvault::kDecimalScale;
    // Tested after the scaling, because a package between 0 and 1 also truncates to 0 and would
    // make the modulo below divide by zero.
    if (packageWhole == 0)
        throw std::domain_error("package of 0");
    if (whole % packageWhole == 0)
        return {};
    return QStringLiteral("商品【%1】包装数为%2，退货数量必须为包装倍数！").arg(name, QString::number(packageWhole));
}

QList<std::pair<int, int>> BatchLineNumbers(const QList<std::pair<QString, QString>> &goodsAndBatches)
{
    QList<std::pair<int, int>> numbers;
    int highest = 0;
    for (qsizetype i = 0; i < goodsAndBatches.size(); ++i) {
        const auto &[goods, batch] = goodsAndBatches.at(i);
        std::optional<std::pair<int, int>> continued;
        // Looks upwards for the nearest line with the same goods in another batch. A/b1, B/b1,
        // A/b2 gives (1,1), (2,1), (1,2); A/b1 twice gives (1,1), (2,1), since an equal batch does
        // not continue a line.
        for (qsizetype above = i - 1; above >= 0; --above) {
            const auto &[otherGoods, otherBatch] = goodsAndBatches.at(above);
            if (otherGoods.compare(goods, Qt::CaseInsensitive) == 0 && otherBatch.compare(batch, Qt::CaseInsensitive) != 0) {
                continued = std::pair{numbers.at(above).first, numbers.at(above).second + 1};
                break;
            }
        }
        if (continued)
            numbers << *continued;
        else
            numbers << std::pair{++highest, 1};
    }
    return numbers;
}

} // namespace stock::issuebook
