// A typed cell value the lines refuse: its box opens from the event queue,
// after the grid has finished committing and closing the cell's editor (a box
// opened inside the commit runs an event loop that deletes the editor while
// the grid still works on it).
#include "stock/FormBillBase.h"
#include "stock/ShareUnit.h"
#include "ui/GuardedHandler.h"
#include <QAbstractItemDelegate>
#include <QTableView>

namespace stock {

void TfrmBillBase::cellRefused(int row, int section, const QString &text)
{
    const bool queued = m_refusal.has_value();
    m_refusal = TCellRefusal{row, section, text};
    if (!queued)
        QMetaObject::invokeMethod(this, [this] { ui::runGuarded([this] { showCellRefusal(); }); },
                                  Qt::QueuedConnection);
}

void TfrmBillBase::showCellRefusal()
{
    if (!m_refusal)
        return; // taken by postOpenCell and shown by its caller
    const TCellRefusal refusal = *m_refusal;
    m_refusal.reset();
    AppMessage.ShowInfo(refusal.text);
    if (refusal.row < QryBillDetail->count()) {
        dbgBillDetail->setCurrentIndex(QryBillDetail->index(refusal.row, refusal.section));
        dbgBillDetail->setFocus();
    }
}

QString TfrmBillBase::postOpenCell()
{
    const QModelIndex index = dbgBillDetail->currentIndex();
    if (QWidget *editor = index.isValid() ? dbgBillDetail->indexWidget(index) : nullptr) {
        QAbstractItemDelegate *delegate = dbgBillDetail->itemDelegateForIndex(index);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (!m_refusal)
        return {};
    const TCellRefusal refusal = *m_refusal;
    m_refusal.reset();
    dbgBillDetail->setCurrentIndex(QryBillDetail->index(refusal.row, refusal.section));
    return refusal.text;
}

} // namespace stock
