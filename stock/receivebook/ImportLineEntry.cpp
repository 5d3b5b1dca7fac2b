// Line entry of the stock-in bill: Enter through the columns, the goods
// look-up, the batch, expiry and cost steps and the posting checks.
#include "stock/receivebook/FormBillImport.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "money/Money.h"
#include "ui/Application.h"
#include <QDateTime>
#include <QTableView>

namespace stock::receivebook {

// Turns a position among the visible columns into a field name. A position outside that list
// yields -1 and so an empty name, which matches no branch in DetailEnter, and Enter then does
// nothing.
QString TfrmBillImport::fieldAt(int visibleColumn) const
{
    const int column = QryBillDetail->visibleColumns().value(visibleColumn, -1);
    return column < 0 ? QString() : QryBillDetail->columns().at(column).field;
}

// Looks up the expiry and cost kept for one batch of the goods in the bill's own warehouse. An
// empty result means that no such batch is stored, which batchStep treats as a new batch and not
// as an error.
std::optional<TfrmBillImport::TStoredBatch> TfrmBillImport::storedBatch(const QVariant &code, const QString &batch) const
{
    db::Dataset &query = *SysData->Query;
    TSysDataModule::RunSQL(query, TSelectStatement(QStringLiteral("select XiaoQi, ChengBenDJ from SR_StoreBatch "
                                                                  "where KuFangBM = ? and ShangPinBM = ? and PiHao = ?"),
                                                   {StoreRoom.KuFangBM, code, batch}));
    std::optional<TStoredBatch> stored;
    if (!query.isEmpty())
        stored = TStoredBatch{query.asString(QStringLiteral("XiaoQi")),
                              query.fieldByName(QStringLiteral("ChengBenDJ")).toLongLong()};
    // The values have been copied into stored by now. SysData->Query is shared with the source
    // copy, so it is closed before anyone else runs a statement on it.
    query.close();
    return stored;
}

// The value must already be scaled by 10000, so a quantity of one is passed as 10000. The explicit
// qint64 keeps the variant's type the same for costs and quantities.
void TfrmBillImport::setDecimal(int row, const QString &field, qint64 value)
{
    QryBillDetail->setValue(row, field, QVariant::fromValue<qint64>(value));
}

// Checks a single cell's new value, without regard to the rest of its row. An empty text means the
// value is accepted.
QString TfrmBillImport::cellCheck(int, const QString &field, const QVariant &value)
{
    if (field == QLatin1String("XiaoQi")) {
        if (StoreRoom.ChuKuFS != 0 && !value.isNull() && !ExpiryText(value.toString()))
            return QStringLiteral("输入的有效期无效！");
        return {};
    }
    if (field != QLatin1String("ShuLiang"))
        return {};
    // The dashes, the zero price and the empty expiry satisfy the earlier tests of PostingCheck,
    // so only its quantity rules can refuse here. A quantity typed in a cell and one posted with
    // its line thus obey the same rules.
    TImportLine line{QStringLiteral("-"), QStringLiteral("-"), 0, QString(), value};
    const auto refusal = PostingCheck(line, StoreRoom, BillType);
    return refusal ? refusal->text : QString();
}

// Checks a copy of the row and touches the grid only if the copy passes. PostingCheck rewrites the
// expiry in that copy alone, which is why normaliseExpiry has to bring the grid cell into the same
// form afterwards.
std::optional<TPostRefusal> TfrmBillImport::postLine(int row)
{
    const TBillLines &lines = *QryBillDetail;
    TImportLine line{lines.text(row, QStringLiteral("ShangPinBM")), lines.text(row, QStringLiteral("ShangPinMC")),
                     lines.value(row, QStringLiteral("LingShouDJ")), lines.text(row, QStringLiteral("XiaoQi")),
                     lines.value(row, QStringLiteral("ShuLiang"))};
    auto refusal = PostingCheck(line, StoreRoom, BillType);
    if (!refusal)
        normaliseExpiry(row);
    return refusal;
}

bool TfrmBillImport::postOrShow(int row)
{
    const auto refusal = postLine(row);
    if (!refusal)
        return true;
    AppMessage.ShowInfo(refusal->text);
    // The refusal names the column at fault, so the user lands on the cell to correct.
    selectLine(row, refusal->column);
    return false;
}

void TfrmBillImport::normaliseExpiry(int row)
{
    // The flag makes a nested call return at once, should a setValue below lead back here. The row
    // test covers calls made with no valid line selected.
    if (m_normalising || row < 0 || row >= QryBillDetail->count())
        return;
    m_normalising = true;
    const QString typed = QryBillDetail->text(row, QStringLiteral("XiaoQi"));
    if (StoreRoom.ChuKuFS != 0 && !typed.isEmpty()) {
        // The cell is written only when its text really changes: 2024/3/5 becomes 2024-03-05,
        // while 2024-03-05 is left alone. Text that is no date stays as typed.
        if (const auto expiry = ExpiryText(typed); expiry && *expiry != typed)
            QryBillDetail->setValue(row, QStringLiteral("XiaoQi"), *expiry);
    }
    // The reference cost of a direct or purchase line is its entry cost.
    if (BillType < 2 && QryBillDetail->value(row, QStringLiteral("CanKaoCBDJ")) != QryBillDetail->value(row, QStringLiteral("RuKuCBDJ")))
        QryBillDetail->setValue(row, QStringLiteral("CanKaoCBDJ"), QryBillDetail->value(row, QStringLiteral("RuKuCBDJ")));
    m_normalising = false;
}

// Gives an appended line a batch and an expiry to start from. FillChosenGoods clears both again
// where ChuKuFS is 0.
void TfrmBillImport::SetNewLineDefaults(int row)
{
    QryBillDetail->setValue(row, QStringLiteral("XiaoQi"), QStringLiteral("2008-08-08"));
    QryBillDetail->setValue(row, QStringLiteral("PiHao"), QStringLiteral("080001"));
}

// Adds the stored cost to the goods look-up, with 0 for goods that have none. FillChosenGoods
// reads this column when JiJiaFS is 1.
TSelectStatement TfrmBillImport::GoodsStatement() const
{
    return GoodsStatementWith(QStringLiteral(", coalesce(s.ChengBenDJ, 0) as ChengBenDJ"));
}

// EntryColumn is empty when ChuKuFS is 0 and JiJiaFS is neither 0 nor 1; the cursor then stays on
// the goods code.
QString TfrmBillImport::ChosenGoodsColumn() const
{
    const QString entry = EntryColumn(StoreRoom);
    return entry.isEmpty() ? QStringLiteral("ShangPinBM") : entry;
}

void TfrmBillImport::FillChosenGoods(int row, const db::Dataset &chosen)
{
    TBillLines &lines = *QryBillDetail;
    // A missing retail price is kept as null and not turned into 0, because PostingCheck refuses
    // null but would accept a zero.
    lines.setValue(row, QStringLiteral("LingShouDJ"),
                   chosen.isNull(QStringLiteral("LingShouDJ"))
                       ? QVariant()
                       : QVariant::fromValue<qint64>(chosen.asMoney(QStringLiteral("LingShouDJ")).stored()));
    if (lines.value(row, QStringLiteral("ShuLiang")).isNull())
        setDecimal(row, QStringLiteral("ShuLiang"), 10000);
    const bool batches = StoreRoom.ChuKuFS != 0;
    if (!batches) {
        lines.setValue(row, QStringLiteral("PiHao"), QVariant());
        lines.setValue(row, QStringLiteral("XiaoQi"), QVariant());
    }
    // Read before the branches below write any cost. Where JiJiaFS is not 0, a cost already on the
    // line survives choosing the goods again.
    const bool noCost = lines.value(row, QStringLiteral("RuKuCBDJ")).isNull();
    if (StoreRoom.JiJiaFS == 0) {
        if (StoreRoom.KuFangLB == kSalesWarehouse) {
            setDecimal(row, QStringLiteral("CanKaoCBDJ"), 0);
            setDecimal(row, QStringLiteral("RuKuCBDJ"), 0);
        }
    } else if (StoreRoom.JiJiaFS == 1) {
        if (noCost) {
            const qint64 cost = chosen.fieldByName(QStringLiteral("ChengBenDJ")).toLongLong();
            setDecimal(row, QStringLiteral("CanKaoCBDJ"), cost);
            setDecimal(row, QStringLiteral("RuKuCBDJ"), cost);
        }
    } else if (noCost) {
        setDecimal(row, QStringLiteral("CanKaoCBDJ"), 0);
        setDecimal(row, QStringLiteral("RuKuCBDJ"), 0);
        if (batches)
            lines.setValue(row, QStringLiteral("XiaoQi"), QStringLiteral("2008-08-08"));
    }
    postOrShow(row);
}

// Completes a line from its batch number. A known batch overwrites the expiry, and for JiJiaFS 2
// to 5 both costs as well; a new batch gets the server's date only if the expiry is still blank.
void TfrmBillImport::batchStep(int row)
{
    TBillLines &lines = *QryBillDetail;
    const QString batch = lines.text(row, QStringLiteral("PiHao")).trimmed();
    if (batch.isEmpty()) {
        AppMessage.ShowInfo(QStringLiteral("批号不能为空！"));
        return;
    }
    const QString failure = QStringLiteral("取批次效期及进价出错！\r错误原因：");
    try {
        if (const auto stored = storedBatch(lines.value(row, QStringLiteral("ShangPinBM")), batch)) {
            lines.setValue(row, QStringLiteral("XiaoQi"), stored->expiry);
            if (StoreRoom.JiJiaFS >= 2 && StoreRoom.JiJiaFS <= 5) {
                setDecimal(row, QStringLiteral("CanKaoCBDJ"), stored->cost);
                setDecimal(row, QStringLiteral("RuKuCBDJ"), stored->cost);
            }
        } else if (lines.text(row, QStringLiteral("XiaoQi")).isEmpty()) {
            lines.setValue(row, QStringLiteral("XiaoQi"),
                           SysData->ServerDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
        }
    } catch (const std::exception &) {
        AppMessage.ShowInfo(failure + ui::currentExceptionText());
        return;
    }
    // DetailEnter posted the line before this step, but the expiry and costs may have changed
    // since, so it is posted again before the cursor moves on.
    if (const auto refusal = postLine(row)) {
        AppMessage.ShowInfo(refusal->text);
        AppMessage.ShowInfo(failure + refusal->text);
        return;
    }
    selectLine(row, QStringLiteral("XiaoQi"));
}

bool TfrmBillImport::expiryStep(int row)
{
    const QString typed = QryBillDetail->text(row, QStringLiteral("XiaoQi")).trimmed();
    if (typed.isEmpty()) {
        AppMessage.ShowInfo(QStringLiteral("效期不能为空！"));
        return false;
    }
    const auto expiry = ExpiryText(typed);
    if (!expiry)
        return false; // the post refused it already
    try {
        // The expiry counts from midnight at its start, so goods expiring today already raise the
        // question: 09:00 on 2024-05-10 is later than 00:00 that day. Any answer other than 5
        // sends the user back to the cell.
        const QDateTime due(QDate::fromString(*expiry, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (SysData->ServerDateTime() >= due
            && AppMessage.Ask(QStringLiteral("有效期小于或等于当前日期，确定以当前输入的有效期进行入库吗？")) != 5) {
            selectLine(row, QStringLiteral("XiaoQi"));
            return false;
        }
    } catch (const std::exception &) {
        AppMessage.ShowInfo(ui::currentExceptionText());
        return false;
    }
    return true;
}

bool TfrmBillImport::costStep(int row)
{
    // A null cost reads as 0 and is refused like a typed zero, except for the bills that
    // AnyQuantityAllowed exempts.
    const qint64 cost = QryBillDetail->value(row, QStringLiteral("RuKuCBDJ")).toLongLong();
    if (cost <= 0 && !AnyQuantityAllowed(StoreRoom.KuFangLB, BillType)) {
        AppMessage.ShowInfo(QStringLiteral("进价不能小于等于零！"));
        selectLine(row, QStringLiteral("RuKuCBDJ"));
        return false;
    }
    return true;
}

// Moves the cursor along the line according to the field Enter was pressed in. While the bill is
// being edited, the line must pass its checks before the cursor leaves the batch, expiry, cost or
// quantity column; otherwise Enter merely navigates.
void TfrmBillImport::DetailEnter(int row, int column)
{
    if (cellRefusalPending())
        return; // the refused cell stays selected
    const QString field = fieldAt(column);
    const bool editing = EditMode == 0 || EditMode == 1;
    const bool ownLines = BillType < 2;
    const QString entry = EntryColumn(StoreRoom);
    if (field == QLatin1String("ShangPinBM") || field == QLatin1String("ShangPinMC") || field == QLatin1String("DanWei")) {
        if (!entry.isEmpty())
            selectLine(row, entry);
    } else if (field == QLatin1String("PiHao")) {
        if (!editing) {
            selectLine(row, QStringLiteral("XiaoQi"));
            return;
        }
        if (postOrShow(row))
            batchStep(row);
    } else if (field == QLatin1String("XiaoQi")) {
        if (editing && (!postOrShow(row) || !expiryStep(row)))
            return;
        // A sales warehouse with JiJiaFS 0 skips the cost column, since FillChosenGoods sets its
        // costs to zero.
        selectLine(row, StoreRoom.KuFangLB == kSalesWarehouse && StoreRoom.JiJiaFS == 0 ? QStringLiteral("ShuLiang")
                                                                                        : QStringLiteral("RuKuCBDJ"));
    } else if (field == QLatin1String("RuKuCBDJ")) {
        if (editing && StoreRoom.JiJiaFS != 0 && (!postOrShow(row) || !costStep(row)))
            return;
        selectLine(row, ownLines ? QStringLiteral("ShuLiang") : QStringLiteral("BeiZhu"));
    } else if (field == QLatin1String("LingShouDJ")) {
        selectLine(row, QStringLiteral("ShuLiang"));
    } else if (field == QLatin1String("ShuLiang")) {
        // Merging is tried only on a line that has passed posting. If it reports true, the step
        // ends here and the cursor is not sent to this row's remarks.
        if (editing && (!postOrShow(row) || MergeDuplicateLine()))
            return;
        selectLine(row, QStringLiteral("BeiZhu"));
    } else if (field == QLatin1String("BeiZhu")) {
        int next = row + 1;
        if (next >= QryBillDetail->count()) {
            // Past the last line, a new one is appended only while editing a bill of type 0 or 1.
            // The other types take their lines from a source document.
            if (!(editing && ownLines))
                return;
            next = QryBillDetail->append();
            SetNewLineDefaults(next);
        }
        selectLine(next, ownLines ? QStringLiteral("ShangPinBM") : (entry.isEmpty() ? QStringLiteral("ShangPinBM") : entry));
    }
}

} // namespace stock::receivebook
