#pragma once
#include "stock/FormBillBase.h"
#include "stock/FormCodeSelect.h"
#include "stock/SysDataModule.h"
#include "ui/testing/ModalDriver.h"
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

// Driving the detail grid of a bill window as a stock keeper does (header
// only: the tests that use it link Qt6::Test).
namespace stock::testing {

// The grid index of a line's column.
inline QModelIndex lineCell(TfrmBillBase &window, int row, const QString &field)
{
    TBillLines &lines = *window.QryBillDetail;
    return lines.index(row, int(lines.visibleColumns().indexOf(lines.columnOf(field))));
}

// Types text into a cell of the detail grid and confirms it with Enter.
inline void typeIntoCell(TfrmBillBase &window, int row, const QString &field, const QString &text)
{
    const QModelIndex index = lineCell(window, row, field);
    window.dbgBillDetail->setCurrentIndex(index);
    window.dbgBillDetail->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(window.dbgBillDetail->indexWidget(index));
    ASSERT_NE(editor, nullptr) << field.toStdString() << " is not editable";
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes the value and closes the editor from its event queue.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Types a character into the goods code column of row and picks the first
// goods the look-up offers; gives the number of goods it offered.
inline int chooseGoods(TfrmBillBase &window, int row, char typed)
{
    window.dbgBillDetail->setCurrentIndex(lineCell(window, row, QStringLiteral("ShangPinBM")));
    int shown = -1;
    ui::testing::onNextModal<TfrmCodeSelect>([&](TfrmCodeSelect *popup) {
        shown = SysData->Query2->recordCount();
        QTest::keyClick(popup->edtCode, Qt::Key_Return);
    });
    QTest::keyClick(window.dbgBillDetail, typed);
    return shown;
}

} // namespace stock::testing
