// Line entry of the bill windows: keys of the detail grid, the goods look-up,
// adding, deleting and merging lines.
#include "stock/FormBillBase.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "money/Money.h"
#include "ui/GuardedHandler.h"
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

namespace stock {

namespace {

// Drives line entry in the detail grid: the event filter passes keys to dbgBillDetailKeyPress,
// which either opens the goods look-up or moves on with Enter. A chosen article fills the current
// line, and Enter then walks through its editable columns. After the last one DetailEnter checks
// for a duplicate line, and moves to the next line or appends one. EditMode below 2 is needed for
// the context menu and for adding or deleting lines from it. The goods statement, fields and
// titles used by the look-up are built here as well.
bool isCodeCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

bool TfrmBillBase::eventFilter(QObject *watched, QEvent *event)
{
    return ui::runGuardedFilter([&] {
        if (watched == dbgBillDetail && event->type() == QEvent::ContextMenu && EditMode < 2) {
            pmuDetail->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        // Keys typed into an open cell editor go to the editor, not here.
        if (watched != dbgBillDetail || event->type() != QEvent::KeyPress)
            return QDialog::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        // Shortcuts such as Ctrl+C pass on; otherwise their letter could open the look-up.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return QDialog::eventFilter(watched, event);
        QChar typed;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (dbgBillDetail->indexWidget(dbgBillDetail->currentIndex())) {
                // Enter in a cell editor: the grid takes the value from its event
                // queue first, then Enter moves on.
                QMetaObject::invokeMethod(this, [this] {
                    ui::runGuarded([this] {
                        if (cellRefusalPending())
                            return; // the refused cell stays selected
                        QChar enter(13);
                        dbgBillDetailKeyPress(enter);
                    });
                }, Qt::QueuedConnection);
                // False lets the Enter go on its way, so the editor's value is committed before
                // the queued call above moves the cursor.
                return false;
            }
            typed = QChar(13);
        }
        else if (key->text().size() == 1)
            typed = key->text().at(0);
        if (typed.isNull())
            return QDialog::eventFilter(watched, event);
        const QChar before = typed;
        dbgBillDetailKeyPress(typed);
        // A swallowed key (0) is not seen by the grid.
        return typed.isNull() || typed != before;
    });
}

// A handled key is set to 0, which tells eventFilter to swallow it; other keys come back unchanged
// and reach the grid.
void TfrmBillBase::dbgBillDetailKeyPress(QChar &key)
{
    const int row = currentLine();
    // The grid counts visible columns only, so the field's column is turned into its position
    // among them before it is compared with the current index.
    const int codeColumn = int(QryBillDetail->visibleColumns().indexOf(QryBillDetail->columnOf(QStringLiteral("ShangPinBM"))));
    if (key == QChar(13)) {
        key = QChar(0);
        if (row < 0)
            return;
        // A line without a goods code cannot be left with Enter; the cursor goes back to the code
        // column.
        if (QryBillDetail->text(row, QStringLiteral("ShangPinBM")).isEmpty()) {
            selectLine(row, QStringLiteral("ShangPinBM"));
            return;
        }
        DetailEnter(row, dbgBillDetail->currentIndex().column());
        return;
    }
    if (isCodeCharacter(key) && QryBillDetail->editable() && row >= 0
        && dbgBillDetail->currentIndex().column() == codeColumn)
        openCodeLookup(key);
}

// Puts the article picked in the popup into the current line. After an error or a cancel the line
// keeps its values and the cursor returns to the code column.
void TfrmBillBase::openCodeLookup(QChar &key)
{
    const int row = currentLine();
    bool cancelled = false;
    QString error;
    // Set before SelectCode opens Query2 with the goods statement.
    SysData->Query2->setMoneyFields(GoodsMoneyFields());
    SysData->SelectCode(100, 400, GoodsStatement(), GoodsFields(), GoodsTitles(), key, cancelled, error);
    if (!error.isEmpty()) {
        AppMessage.ShowInfo(QStringLiteral("取商品信息出错！\r出错原因：") + error);
        selectLine(row, QStringLiteral("ShangPinBM"));
        return;
    }
    if (cancelled) {
        selectLine(row, QStringLiteral("ShangPinBM"));
        return;
    }
    const db::Dataset &chosen = *SysData->Query2;
    // The number is taken only once an article is chosen, so a cancelled look-up uses none up.
    // Choosing again on a filled line gives that line a new number.
    ++LineCount;
    QryBillDetail->setValue(row, kind().numberColumn, BillNo);
    QryBillDetail->setValue(row, QStringLiteral("MingXiXL"), LineCount);
    QryBillDetail->setValue(row, QStringLiteral("ShangPinBM"), chosen.asString(QStringLiteral("ShangPinBM")));
    QryBillDetail->setValue(row, QStringLiteral("ShangPinMC"), chosen.asString(QStringLiteral("ShangPinMC")));
    QryBillDetail->setValue(row, QStringLiteral("DanWei"), chosen.fieldByName(QStringLiteral("DanWei")));
    // The window's fill may move on to the line's next input column.
    selectLine(row, ChosenGoodsColumn());
    FillChosenGoods(row, chosen);
}

// Extra columns are inserted right after a.ZiDingMa, so the text must begin with a comma; empty
// adds nothing.
TSelectStatement TfrmBillBase::GoodsStatementWith(const QString &extraColumns) const
{
    // The unit and the price by the warehouse's kind: packages in a main
    // warehouse, small units (and the price of one) in a sales warehouse.
    const bool sales = StoreRoom.KuFangLB == 1;
    const QString unit = sales ? QStringLiteral("a.XiaoDanWei") : QStringLiteral("a.DanWei");
    // With a catalogue price of 24 and 12 small units to the package, a sales warehouse shows 2
    // and a main warehouse 24. This applies only to goods without a row in SR_Store for the
    // warehouse; otherwise that row's price is taken unchanged.
    const QString catalogue = sales ? QStringLiteral("dec_div(a.LingShouDJ, a.BaoZhuang)") : QStringLiteral("a.LingShouDJ");
    // The warehouse is tested in the join, not in the where clause, so that goods it has no row
    // for still appear in the look-up.
    return TSelectStatement(QStringLiteral("select a.ShangPinBM, a.ShangPinMC, %1 as DanWei, "
                                           "case when s.ShangPinBM is null then %2 else s.LingShouDJ end as LingShouDJ, "
                                           "a.PinYinMa, a.WuBiMa, a.ZiDingMa%3 "
                                           "from v_SR_Sys_Article a left join SR_Store s "
                                           "on s.ShangPinBM = a.ShangPinBM and s.KuFangBM = ? "
                                           "where a.ZhuXiaoBZ = 0 order by a.LeiBieBM, a.MingXiLBBM, a.ShangPinBM")
                                .arg(unit, catalogue, extraColumns),
                            {StoreRoom.KuFangBM});
}

TSelectStatement TfrmBillBase::GoodsStatement() const
{
    return GoodsStatementWith(QString());
}

// GoodsTitles gives the headings for these fields, so both lists need the same length and order.
// Each field must also be a column of GoodsStatement.
QStringList TfrmBillBase::GoodsFields() const
{
    return {QStringLiteral("ShangPinBM"), QStringLiteral("ShangPinMC"), QStringLiteral("DanWei"),
            QStringLiteral("LingShouDJ")};
}

QStringList TfrmBillBase::GoodsTitles() const
{
    return {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("零售价")};
}

QStringList TfrmBillBase::GoodsMoneyFields() const
{
    return {QStringLiteral("LingShouDJ")};
}

// Column is a position among the visible columns. If positions 0 and 3 are editable, Enter goes
// from 0 to 3, and from 3 on to the duplicate check and the next line.
void TfrmBillBase::DetailEnter(int row, int column)
{
    // Next editable column of the line; from the last one to the next line.
    const QList<int> visible = QryBillDetail->visibleColumns();
    for (int c = column + 1; c < visible.size(); ++c) {
        if (QryBillDetail->columns().at(visible.at(c)).editable) {
            dbgBillDetail->setCurrentIndex(QryBillDetail->index(row, c));
            return;
        }
    }
    // A merge has already removed this line and put the cursor on a new one, so row is no longer
    // valid here.
    if (MergeDuplicateLine())
        return;
    if (row == QryBillDetail->count() - 1) {
        if (EditMode >= 2)
            return;
        const int added = QryBillDetail->append();
        SetNewLineDefaults(added);
        selectLine(added, QStringLiteral("ShangPinBM"));
        return;
    }
    selectLine(row + 1, QStringLiteral("ShangPinBM"));
}

void TfrmBillBase::QryBillDetailAfterPost()
{
    // closeEvent asks about saving only while this is set.
    Modified = true;
}

void TfrmBillBase::mnuAddDetailClick()
{
    if (EditMode >= 2)
        return;
    const int row = QryBillDetail->append();
    SetNewLineDefaults(row);
    selectLine(row, QStringLiteral("ShangPinBM"));
}

void TfrmBillBase::mnuDelDetailClick()
{
    const int row = currentLine();
    if (EditMode >= 2 || row < 0)
        return;
    const QString code = QryBillDetail->text(row, QStringLiteral("ShangPinBM"));
    // A line without a goods code is deleted without a question and does not mark the bill as
    // modified.
    if (!code.isEmpty()
        && AppMessage.Ask(QStringLiteral("您确定要删除当前选择的【%1】商品信息吗？")
                              .arg(QryBillDetail->text(row, QStringLiteral("ShangPinMC"))))
               != 5)
        return;
    QryBillDetail->removeLine(row);
    if (!code.isEmpty())
        Modified = true;
}

// Returns true when a duplicate was found, whatever the answer: the current line is removed and an
// empty one appended. Yes first adds its quantity to the other line, so 3 there and 2 here give 5.
bool TfrmBillBase::MergeDuplicateLine()
{
    const int row = currentLine();
    if (row < 0)
        return false;
    const int other = findDuplicateLine(row);
    if (other < 0)
        return false;
    const QString name = QryBillDetail->text(row, QStringLiteral("ShangPinMC"));
    const QString question = batchManaged() ? QStringLiteral("商品【%1】批号%2录入重复，是否累加？")
                                                  .arg(name, QryBillDetail->text(row, QStringLiteral("PiHao")))
                                            : QStringLiteral("商品【%1】录入重复，是否累加？").arg(name);
    if (AppMessage.Ask(question) == 5) {
        const QString field = QuantityField();
        const qint64 sum = MergeQuantity(QryBillDetail->value(other, field)) + MergeQuantity(QryBillDetail->value(row, field));
        // Written before removeLine, because removing the row shifts the index of a line below it.
        QryBillDetail->setValue(other, field, QVariant::fromValue<qint64>(sum));
    }
    QryBillDetail->removeLine(row);
    const int added = QryBillDetail->append();
    SetNewLineDefaults(added);
    selectLine(added, QStringLiteral("ShangPinBM"));
    return true;
}

// Batches count only if the warehouse is batch-managed and this window's lines have a PiHao
// column.
bool TfrmBillBase::batchManaged() const
{
    return StoreRoom.ChuKuFS != 0 && QryBillDetail->columnOf(QStringLiteral("PiHao")) >= 0;
}

// Returns the first other line with the same goods code, and the same batch where batches are
// managed, or -1. Case is ignored, so "ab12" matches "AB12"; price and quantity play no part.
int TfrmBillBase::findDuplicateLine(int row) const
{
    const QVariant line = QryBillDetail->value(row, QStringLiteral("MingXiXL"));
    const QString code = QryBillDetail->text(row, QStringLiteral("ShangPinBM"));
    const QString batch = batchManaged() ? QryBillDetail->text(row, QStringLiteral("PiHao")) : QString();
    for (int other = 0; other < QryBillDetail->count(); ++other) {
        // Rows that share the line number count as the same line, not as a duplicate.
        if (other == row || QryBillDetail->value(other, QStringLiteral("MingXiXL")) == line)
            continue;
        if (QryBillDetail->text(other, QStringLiteral("ShangPinBM")).compare(code, Qt::CaseInsensitive) != 0)
            continue;
        if (batchManaged() && QryBillDetail->text(other, QStringLiteral("PiHao")).compare(batch, Qt::CaseInsensitive) != 0)
            continue;
        return other;
    }
    return -1;
}

} // namespace stock
