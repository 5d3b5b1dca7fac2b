// Checks of the stock-out lines before a save or approval, and the numbers
// the batch lines are saved with.
#include "stock/issuebook/FormBillExport.h"
#include "stock/issuebook/ExportRules.h"
#include "stock/ShareUnit.h"
#include "db/Connection.h"
#include "ui/Application.h"

namespace stock::issuebook {

// Returns the first refusal found, or an empty text if the line passes, so the order of the tests
// decides which message the user sees. Plain lines are tested for price and quantity only; batch
// lines are first tested for batch, cost and the batch's presence in stock.
QString TfrmBillExport::CheckLine(int row)
{
    const TBillLines &lines = *QryBillDetail;
    const QString name = lines.text(row, QStringLiteral("ShangPinMC"));
    const QVariant price = lines.value(row, QStringLiteral("LingShouDJ"));
    const QVariant quantity = lines.value(row, QStringLiteral("ShuLiang"));
    if (!batchKind()) {
        // Null is tested before the sign because toLongLong() turns null into 0, which would give
        // the wrong message.
        if (price.isNull())
            return QStringLiteral("商品【%1】零售价不能为空！").arg(name);
        if (price.toLongLong() <= 0)
            return QStringLiteral("商品【%1】零售价不能小于等于零！").arg(name);
        if (quantity.isNull())
            return QStringLiteral("商品【%1】数量不能为空！").arg(name);
        if (quantity.toLongLong() <= 0)
            return QStringLiteral("商品【%1】数量不能小于等于零！").arg(name);
        return {};
    }
    const QString batch = lines.text(row, QStringLiteral("PiHao"));
    if (StoreRoom.ChuKuFS != 0 && batch.isEmpty())
        return QStringLiteral("商品【%1】批号不能为空！").arg(name);
    // Only a missing cost is refused here; a cost of 0 passes.
    if (StoreRoom.JiJiaFS != 0 && lines.value(row, QStringLiteral("ChuKuCBDJ")).isNull())
        return QStringLiteral("商品【%1】成本价不能为空！").arg(name);
    if (StoreRoom.ChuKuFS != 0) {
        try {
            // A batch whose stock is 0 counts as absent. Whether the quantity is covered is not
            // tested here but in CheckLinesAfterDuplicates().
            const QVariant held = SysData->Connection->scalar(
                QStringLiteral("select KuCunShu from SR_StoreBatch where KuFangBM = ? and ShangPinBM = ? and PiHao = ? "
                               "and KuCunShu <> 0"),
                {StoreRoom.KuFangBM, lines.text(row, QStringLiteral("ShangPinBM")), batch});
            if (!held.isValid())
                return QStringLiteral("商品【%1】不存在批号为%2的库存信息,不能出库！").arg(name, batch);
        } catch (const std::exception &) {
            // A failed query becomes a refusal, so a batch that could not be checked does not
            // pass.
            return QStringLiteral("商品【%1】批号有效性校验出错！\r错误原因：").arg(name) + ui::currentExceptionText();
        }
    }
    if (price.isNull())
        return QStringLiteral("【%1】零售价不能为空！").arg(name);
    if (price.toLongLong() <= 0)
        return QStringLiteral("【%1】零售价不能小于等于零！").arg(name);
    if (quantity.isNull())
        return QStringLiteral("【%1】数量不能为空！").arg(name);
    if (quantity.toLongLong() <= 0)
        return QStringLiteral("【%1】数量不能小于等于零！").arg(name);
    // Comes last because packageRefusal() works on the quantity, which is known to be positive by
    // now.
    if (BillType == kReturn && StoreRoom.KuFangLB == 1)
        return packageRefusal(row);
    return {};
}

// Each line alone against the whole stock (duplicates are refused before).
// Loss and return lines are tested in every warehouse.
QString TfrmBillExport::CheckLinesAfterDuplicates()
{
    // SkipStockCheck frees plain lines only; batch kinds are tested whatever it says.
    if (!batchKind() && SkipStockCheck)
        return {};
    const TBillLines &lines = *QryBillDetail;
    // Without batches the name stays empty, which makes readStock() read the warehouse total from
    // SR_Store.
    const bool batches = batchKind() && StoreRoom.ChuKuFS != 0;
    for (int row = 0; row < lines.count(); ++row) {
        const QString name = lines.text(row, QStringLiteral("ShangPinMC"));
        const QString batch = batches ? lines.text(row, QStringLiteral("PiHao")) : QString();
        QString refusal;
        try {
            // Each line is compared on its own: with 10 in stock, two lines of 6 for the same
            // goods would both pass, which is why duplicates must be gone by now.
            refusal = StockShortfall(name, batch, lines.text(row, QStringLiteral("DanWei")),
                                     lines.value(row, QStringLiteral("ShuLiang")).toLongLong(),
                                     readStock(lines.text(row, QStringLiteral("ShangPinBM")), batch));
        } catch (const std::exception &) {
            refusal = QStringLiteral("判断商品【%1】库存信息出错！\r错误原因：").arg(name) + ui::currentExceptionText();
        }
        if (!refusal.isEmpty()) {
            // The cursor goes to the quantity of the first refused line, also when the stock could
            // not be read.
            selectLine(row, QStringLiteral("ShuLiang"));
            return refusal;
        }
    }
    return {};
}

// Must be called for row 0 first and then for each row in turn. Row 0 numbers all lines at once,
// and later rows only read that result, so lines must not be added or removed in between.
QVariantMap TfrmBillExport::SavedLineNumbers(int row)
{
    if (!batchKind())
        return TfrmBillBase::SavedLineNumbers(row);
    if (row == 0) {
        QList<std::pair<QString, QString>> goodsAndBatches;
        for (int i = 0; i < QryBillDetail->count(); ++i)
            goodsAndBatches.append({QryBillDetail->text(i, QStringLiteral("ShangPinBM")),
                                    QryBillDetail->text(i, QStringLiteral("PiHao"))});
        m_batchNumbers = BatchLineNumbers(goodsAndBatches);
        BatchCount = 1;
    }
    const auto [line, batch] = m_batchNumbers.at(row);
    // Starts at 1 and grows with each line, so it stands at 4 after three lines.
    ++BatchCount;
    return {{QStringLiteral("MingXiXL"), line}, {QStringLiteral("PiCiXL"), batch}};
}

} // namespace stock::issuebook
