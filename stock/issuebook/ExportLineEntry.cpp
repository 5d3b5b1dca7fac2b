// Line entry of the stock-out window: the goods look-up, Enter through a
// plain or batch line, taking a batch, the cost and quantity tests and the
// merge of a repeated goods (and batch).
#include "stock/issuebook/FormBillExport.h"
#include "stock/issuebook/ExportRules.h"
#include "stock/ShareUnit.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/StoredProc.h"
#include "money/Money.h"
#include "patronvault/StockDecimal.h"
#include "ui/Application.h"
#include <QDate>
#include <QTableView>

namespace stock::issuebook {

namespace {

// Wraps a scaled integer, the form in which the lines keep prices, costs and quantities;
// patronvault::kDecimalScale is one whole unit.
QVariant decimal(qint64 stored)
{
    return QVariant::fromValue<qint64>(stored);
}

} // namespace

// An empty result accepts the value. Fields other than the quantity and the cost are accepted as
// they are.
QString TfrmBillExport::cellRefusal(const QString &field, const QVariant &value) const
{
    if (field == QLatin1String("ShuLiang")) {
        if (value.isNull())
            return QStringLiteral("数量不能为空！");
        const qint64 quantity = value.toLongLong();
        // Only whole units pass: one and a half leaves half the scale as remainder. Zero leaves
        // none and is caught by the next test, while a negative fraction already stops here.
        if (quantity % patronvault::kDecimalScale != 0)
            return QStringLiteral("输入的数量无效！");
        if (quantity <= 0)
            return QStringLiteral("数量不能小于等于零！");
    }
    if (field == QLatin1String("ChuKuCBDJ") && value.isNull())
        return QStringLiteral("成本价不能为空！");
    return {};
}

// Gives the text together with the field it concerns. A missing name points to the goods code,
// because both are filled by choosing goods.
std::optional<TfrmBillExport::TLineRefusal> TfrmBillExport::plainPostRefusal(int row) const
{
    const TBillLines &lines = *QryBillDetail;
    const QString code = QStringLiteral("ShangPinBM");
    if (lines.text(row, code).trimmed().isEmpty())
        return TLineRefusal{QStringLiteral("请先选择有效的商品信息！"), code};
    if (lines.text(row, QStringLiteral("ShangPinMC")).trimmed().isEmpty())
        return TLineRefusal{QStringLiteral("商品名称不能为空！"), code};
    if (lines.value(row, QStringLiteral("LingShouDJ")).isNull())
        return TLineRefusal{QStringLiteral("零售价不能为空！"), QStringLiteral("LingShouDJ")};
    const QString quantity = cellRefusal(QStringLiteral("ShuLiang"), lines.value(row, QStringLiteral("ShuLiang")));
    if (!quantity.isEmpty())
        return TLineRefusal{quantity, QStringLiteral("ShuLiang")};
    return std::nullopt;
}

TSelectStatement TfrmBillExport::GoodsStatement() const
{
    // Goods without a stock row get 0 in both columns through coalesce. FillChosenGoods() reads
    // ChengBenDJ from this statement, so it must stay here although GoodsFields() does not add it.
    return GoodsStatementWith(QStringLiteral(", coalesce(s.KuCunShu, 0) as KuCunShu, coalesce(s.ChengBenDJ, 0) as ChengBenDJ"));
}

// Fields and titles are matched by position, so KuCunShu is appended at the end here and in
// GoodsTitles() alike.
QStringList TfrmBillExport::GoodsFields() const
{
    return TfrmBillBase::GoodsFields() << QStringLiteral("KuCunShu");
}

QStringList TfrmBillExport::GoodsTitles() const
{
    return TfrmBillBase::GoodsTitles() << QStringLiteral("库存数");
}

QStringList TfrmBillExport::GoodsMoneyFields() const
{
    return TfrmBillBase::GoodsMoneyFields() << QStringLiteral("KuCunShu");
}

void TfrmBillExport::FillChosenGoods(int row, const db::Dataset &chosen)
{
    TBillLines &lines = *QryBillDetail;
    lines.setValue(row, QStringLiteral("LingShouDJ"), decimal(chosen.asMoney(QStringLiteral("LingShouDJ")).stored()));
    // A new line starts with one unit; a quantity already entered survives a change of goods.
    if (lines.value(row, QStringLiteral("ShuLiang")).isNull())
        lines.setValue(row, QStringLiteral("ShuLiang"), decimal(patronvault::kDecimalScale));
    if (!batchKind()) {
        selectLine(row, QStringLiteral("ShuLiang"));
        return;
    }
    lines.setValue(row, QStringLiteral("PiCiXL"), LineCount);
    // A warehouse without batches must not keep a batch or expiry date from earlier goods.
    if (StoreRoom.ChuKuFS == 0) {
        lines.setValue(row, QStringLiteral("PiHao"), QVariant());
        lines.setValue(row, QStringLiteral("XiaoQi"), QVariant());
    }
    // Reference cost and issue cost start out equal, so both are set together.
    const auto setCosts = [&](const QVariant &cost) {
        lines.setValue(row, QStringLiteral("CanKaoCBDJ"), cost);
        lines.setValue(row, QStringLiteral("ChuKuCBDJ"), cost);
    };
    // Read before setCosts() changes the cell. With a nonzero JiJiaFS, a cost already in the line
    // is kept.
    const bool noCost = lines.value(row, QStringLiteral("ChuKuCBDJ")).isNull();
    // JiJiaFS 1 takes the stock's cost and other nonzero values start at 0. With JiJiaFS 0 the
    // cost is set to 0 even over an existing one if the warehouse keeps batches or has KuFangLB 1;
    // otherwise only an empty cost is filled.
    if (StoreRoom.JiJiaFS == 1) {
        if (noCost)
            setCosts(decimal(chosen.fieldByName(QStringLiteral("ChengBenDJ")).toLongLong()));
    } else if (StoreRoom.JiJiaFS != 0) {
        if (noCost)
            setCosts(decimal(0));
    } else if (StoreRoom.ChuKuFS != 0 || StoreRoom.KuFangLB == 1 || noCost) {
        // A main warehouse without batches or costs gives its lines no cost either.
        setCosts(decimal(0));
    }
    selectAfterGoods(row);
}

// The batch comes first where batches are kept, because takeBatch() also fills cost and expiry
// from it.
void TfrmBillExport::selectAfterGoods(int row)
{
    if (StoreRoom.ChuKuFS != 0)
        selectLine(row, QStringLiteral("PiHao"));
    else if (StoreRoom.JiJiaFS == 0)
        selectLine(row, QStringLiteral("ShuLiang"));
    else if (StoreRoom.JiJiaFS == 1)
        selectLine(row, QStringLiteral("ChuKuCBDJ"));
}

// Any nonzero JiJiaFS leads through the cost cell, so that costAccepted() gets to test it.
void TfrmBillExport::selectAfterBatch(int row)
{
    selectLine(row, StoreRoom.JiJiaFS != 0 ? QStringLiteral("ChuKuCBDJ") : QStringLiteral("ShuLiang"));
}

void TfrmBillExport::DetailEnter(int row, int column)
{
    // column counts visible columns only. If the first column is hidden, the list begins with 1,
    // and column 0 here means entry 1 of columns().
    const QList<int> visible = QryBillDetail->visibleColumns();
    if (column < 0 || column >= visible.size())
        return;
    const QString field = QryBillDetail->columns().at(visible.at(column)).field;
    if (batchKind())
        batchEnter(row, field);
    else
        plainEnter(row, field);
}

// No row gives nullopt, which keeps unknown stock apart from a stock of 0. An empty batch reads
// the warehouse total instead of a batch. Database errors are not caught here, so callers turn
// them into their own messages.
std::optional<qint64> TfrmBillExport::readStock(const QString &code, const QString &batch) const
{
    const QVariant stock =
        batch.isEmpty()
            ? SysData->Connection->scalar(QStringLiteral("select KuCunShu from SR_Store where KuFangBM = ? and ShangPinBM = ?"),
                                          {StoreRoom.KuFangBM, code})
            : SysData->Connection->scalar(QStringLiteral("select KuCunShu from SR_StoreBatch where KuFangBM = ? "
                                                         "and ShangPinBM = ? and PiHao = ?"),
                                          {StoreRoom.KuFangBM, code, batch});
    if (!stock.isValid())
        return std::nullopt;
    return stock.toLongLong();
}

void TfrmBillExport::plainEnter(int row, const QString &field)
{
    TBillLines &lines = *QryBillDetail;
    if (field == QLatin1String("ShuLiang")) {
        // From EditMode 2 on, Enter only moves the cursor; no merge, stock test or box happens.
        if (EditMode < 2) {
            // Merging comes before the stock test because it changes the lines. After a merge this
            // row may no longer exist, so nothing more is done with it.
            if (MergeDuplicateLine())
                return;
            if (!SkipStockCheck) {
                const QString name = lines.text(row, QStringLiteral("ShangPinMC"));
                QString warning;
                try {
                    warning = StockShortfall(name, QString(), lines.text(row, QStringLiteral("DanWei")),
                                             lines.value(row, QStringLiteral("ShuLiang")).toLongLong(),
                                             readStock(lines.text(row, QStringLiteral("ShangPinBM")), QString()));
                } catch (const std::exception &) {
                    // A failed look-up is treated like a shortage: the text is shown and the
                    // cursor stays on the quantity.
                    warning = QStringLiteral("商品【%1】当前库存判断出错！\r错误原因：").arg(name) + ui::currentExceptionText();
                }
                if (!warning.isEmpty()) {
                    AppMessage.ShowInfo(warning);
                    selectLine(row, QStringLiteral("ShuLiang"));
                    return;
                }
            }
        }
        selectLine(row, QStringLiteral("BeiZhu"));
    } else if (field == QLatin1String("LingShouJE")) {
        selectLine(row, QStringLiteral("BeiZhu"));
    } else if (field == QLatin1String("BeiZhu")) {
        NextLineOrAppend(row);
    } else {
        // Enter in any other column jumps to the quantity.
        selectLine(row, QStringLiteral("ShuLiang"));
    }
}

// Moves to the next cell only if the current one is accepted. The tests show their own box and
// place the cursor, so nothing is left to do here when one returns false.
void TfrmBillExport::batchEnter(int row, const QString &field)
{
    const bool editing = EditMode < 2;
    if (field == QLatin1String("ShangPinBM") || field == QLatin1String("ShangPinMC") || field == QLatin1String("DanWei")) {
        selectAfterGoods(row);
    } else if (field == QLatin1String("PiHao")) {
        // Outside editing the first operand is true, so takeBatch() is not called and the line
        // stays unchanged. The cost and quantity cells work the same way.
        if (!editing || takeBatch(row))
            selectAfterBatch(row);
    } else if (field == QLatin1String("XiaoQi")) {
        selectAfterBatch(row);
    } else if (field == QLatin1String("ChuKuCBDJ")) {
        // Without costing (JiJiaFS 0) a cost of 0 is accepted, so costAccepted() is not asked.
        if (!editing || StoreRoom.JiJiaFS == 0 || costAccepted(row))
            selectLine(row, QStringLiteral("ShuLiang"));
    } else if (field == QLatin1String("LingShouDJ")) {
        selectLine(row, QStringLiteral("ShuLiang"));
    } else if (field == QLatin1String("ShuLiang")) {
        if (!editing || quantityAccepted(row))
            selectLine(row, QStringLiteral("BeiZhu"));
    } else if (field.endsWith(QLatin1String("JE"))) { // the line's amounts
        selectLine(row, QStringLiteral("BeiZhu"));
    } else if (field == QLatin1String("BeiZhu")) {
        NextLineOrAppend(row);
    }
}

// Fetches cost, expiry and stock of the entered batch and returns true if entry may go on. Each
// refusal puts the cursor back on the batch. The values are written before the expiry question, so
// a user who declines finds cost and expiry already filled.
bool TfrmBillExport::takeBatch(int row)
{
    TBillLines &lines = *QryBillDetail;
    const QString batch = lines.text(row, QStringLiteral("PiHao")).trimmed();
    const QString name = lines.text(row, QStringLiteral("ShangPinMC"));
    if (batch.isEmpty()) {
        AppMessage.ShowInfo(QStringLiteral("批号不能为空！"));
        selectLine(row, QStringLiteral("PiHao"));
        return false;
    }
    QVariant cost, expiry, stock;
    try {
        db::StoredProc &proc = *SysData->Proc;
        // The procedure object is shared through SysData, so its previous use is closed before it
        // gets a new name and parameters.
        proc.close();
        proc.setProcedureName(QStringLiteral("sp_SR_GetRetCostPrice"));
        proc.setParam(QStringLiteral("@KuFangBM"), StoreRoom.KuFangBM);
        proc.setParam(QStringLiteral("@ShangPinBM"), lines.text(row, QStringLiteral("ShangPinBM")));
        proc.setParam(QStringLiteral("@PiHao"), batch);
        // Preset to a failure value: if the procedure leaves it alone, the code is not 0 and the
        // batch is refused. A null code is refused too.
        proc.setParam(QStringLiteral("@ErrCode"), -1);
        proc.setParam(QStringLiteral("@ErrStr"), QVariant());
        proc.execProc();
        const QVariant code = proc.param(QStringLiteral("@ErrCode"));
        if (code.isNull() || code.toInt() != 0) {
            AppMessage.ShowInfo(QStringLiteral("商品【%1】取出库成本价出错！").arg(name) + QStringLiteral("\r错误代码: ")
                                + code.toString() + QStringLiteral("\r错误原因: ")
                                + proc.param(QStringLiteral("@ErrStr")).toString());
            selectLine(row, QStringLiteral("PiHao"));
            return false;
        }
        // The results are copied out inside the try, and the line is changed only after all three
        // could be read.
        cost = proc.param(QStringLiteral("@ChengBenDJ"));
        expiry = proc.param(QStringLiteral("@XiaoQi"));
        stock = proc.param(QStringLiteral("@KuCunShu"));
    } catch (const std::exception &) {
        AppMessage.ShowInfo(QStringLiteral("取商品【%1】出库成本信息出错！\r错误原因：").arg(name) + ui::currentExceptionText());
        selectLine(row, QStringLiteral("PiHao"));
        return false;
    }
    lines.setValue(row, QStringLiteral("CanKaoCBDJ"), decimal(cost.toLongLong()));
    lines.setValue(row, QStringLiteral("ChuKuCBDJ"), decimal(cost.toLongLong()));
    // The first ten characters drop a time part: 2027-12-31 00:00:00 becomes 2027-12-31. Text that
    // is no date leaves the expiry empty.
    const QDate expires = QDate::fromString(expiry.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    lines.setValue(row, QStringLiteral("XiaoQi"), expires.isValid() ? QVariant(expires.toString(QStringLiteral("yyyy-MM-dd")))
                                                                    : QVariant());
    // An empty quantity takes the whole stock of the batch, unlike the single unit that
    // FillChosenGoods() starts with.
    if (lines.value(row, QStringLiteral("ShuLiang")).isNull())
        lines.setValue(row, QStringLiteral("ShuLiang"), decimal(stock.toLongLong()));
    // Only a loss line with a known expiry date needs the question below.
    if (BillType != kLoss || !expires.isValid())
        return true;
    bool fresh = false;
    try {
        // Uses the server's date, not the workstation's clock. Goods that expire today are not
        // fresh, so they can be written off without a question.
        fresh = expires > SysData->ServerDateTime().date();
    } catch (const std::exception &) {
        AppMessage.ShowInfo(QStringLiteral("取商品【%1】出库成本信息出错！\r错误原因：").arg(name) + ui::currentExceptionText());
        selectLine(row, QStringLiteral("PiHao"));
        return false;
    }
    // The box appears only for fresh goods, and 5 is the one answer that lets the loss go on.
    if (fresh && AppMessage.Ask(QStringLiteral("该批号商品还未过期，您确定需要进行报损吗？")) != 5) {
        selectLine(row, QStringLiteral("PiHao"));
        return false;
    }
    return true;
}

// An empty cost reads as 0 and is refused like one.
bool TfrmBillExport::costAccepted(int row)
{
    if (QryBillDetail->value(row, QStringLiteral("ChuKuCBDJ")).toLongLong() > 0)
        return true;
    AppMessage.ShowInfo(QStringLiteral("成本价不能小于等于零！"));
    selectLine(row, QStringLiteral("ChuKuCBDJ"));
    return false;
}

// Catches its own database errors and returns them as text, so CheckLine() and quantityAccepted()
// can use the result without a try.
QString TfrmBillExport::packageRefusal(int row) const
{
    const TBillLines &lines = *QryBillDetail;
    const QString name = lines.text(row, QStringLiteral("ShangPinMC"));
    try {
        const QVariant package = SysData->Connection->scalar(
            QStringLiteral("select BaoZhuang from v_SR_Sys_Article where ShangPinBM = ?"),
            {lines.text(row, QStringLiteral("ShangPinBM"))});
        // No row at all means the goods are unknown, which is kept apart from a quantity that does
        // not suit the package.
        if (!package.isValid())
            return QStringLiteral("商品【%1】不存在！").arg(name);
        return PackageRefusal(name, lines.value(row, QStringLiteral("ShuLiang")).toLongLong(), package.toLongLong());
    } catch (const std::exception &) {
        return QStringLiteral("取商品【%1】包装信息出错！\r错误原因：").arg(name) + ui::currentExceptionText();
    }
}

// Tests the package first, then offers the merge, then compares with the stock.
bool TfrmBillExport::quantityAccepted(int row)
{
    TBillLines &lines = *QryBillDetail;
    const auto refuse = [&](const QString &text) {
        AppMessage.ShowInfo(text);
        selectLine(row, QStringLiteral("ShuLiang"));
        return false;
    };
    if (BillType == kReturn && StoreRoom.KuFangLB == 1) {
        const QString refusal = packageRefusal(row);
        if (!refusal.isEmpty())
            return refuse(refusal);
    }
    // False although nothing was refused: the merge has already moved the cursor to a new line,
    // and batchEnter() must not move it again. If the user declines the merge, the stock test
    // follows with the line as it is.
    if (mergeBatchLine(row))
        return false;
    const QString name = lines.text(row, QStringLiteral("ShangPinMC"));
    // An empty batch makes readStock() use the warehouse total.
    const QString batch = StoreRoom.ChuKuFS != 0 ? lines.text(row, QStringLiteral("PiHao")) : QString();
    QString warning;
    try {
        warning = StockShortfall(name, batch, lines.text(row, QStringLiteral("DanWei")),
                                 lines.value(row, QStringLiteral("ShuLiang")).toLongLong(),
                                 readStock(lines.text(row, QStringLiteral("ShangPinBM")), batch));
    } catch (const std::exception &) {
        warning = QStringLiteral("判断商品【%1】库存信息出错！\r错误原因：").arg(name) + ui::currentExceptionText();
    }
    return warning.isEmpty() ? true : refuse(warning);
}

bool TfrmBillExport::mergeBatchLine(int row)
{
    TBillLines &lines = *QryBillDetail;
    const QString code = lines.text(row, QStringLiteral("ShangPinBM"));
    const bool batches = StoreRoom.ChuKuFS != 0;
    const QString batch = lines.text(row, QStringLiteral("PiHao"));
    int earlier = -1;
    int later = -1;
    // The row itself is among the matches, so a single match means there is no duplicate. The loop
    // stops at the second, and a third would stay as it is.
    for (int other = 0; other < lines.count() && later < 0; ++other) {
        // Codes and batches are compared without regard to case, so ab1 and AB1 are the same
        // goods.
        if (lines.text(other, QStringLiteral("ShangPinBM")).compare(code, Qt::CaseInsensitive) != 0)
            continue;
        if (batches && lines.text(other, QStringLiteral("PiHao")).compare(batch, Qt::CaseInsensitive) != 0)
            continue;
        (earlier < 0 ? earlier : later) = other;
    }
    if (later < 0)
        return false;
    if (AppMessage.Ask(QStringLiteral("商品【%1】录入重复，是否累加？").arg(lines.text(row, QStringLiteral("ShangPinMC")))) != 5)
        return false;
    lines.setValue(earlier, QStringLiteral("ShuLiang"),
                   decimal(lines.value(earlier, QStringLiteral("ShuLiang")).toLongLong()
                           + lines.value(later, QStringLiteral("ShuLiang")).toLongLong()));
    // Removed after its quantity has been added. It lies below the earlier line, whose index
    // therefore stays valid.
    lines.removeLine(later);
    const int added = lines.append();
    selectLine(added, QStringLiteral("ShangPinBM"));
    return true;
}

} // namespace stock::issuebook
