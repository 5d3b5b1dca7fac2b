/*
 * Drives one stock bill window by clicking its buttons and learns from the recorded message boxes
 * and the window's EditMode whether each click took effect. The constructor sets up the data
 * module and the globals before it creates the window. Saving and changing then work on that same
 * window, so its bill number and lines carry over from one call to the next, and a change needs a
 * bill saved before it.
 */
#include "StockBillWriter.h"
#include "FrontDeskCalls.h"
#include "DataLinkFile.h"
#include "TestBillWindow.h"
#include "stock/testing/StockFixture.h"
#include <QAction>
#include <QDir>
#include <QToolButton>

namespace killcampaign {

namespace {

// The box text of the last message, for a failure.
QString lastBox(const ui::testing::RecordingDialogs &boxes)
{
    // With no box recorded the result can't equal the success message, so a save that shows
    // nothing counts as refused.
    return boxes.count() ? boxes.last().text : QStringLiteral("no message");
}

} // namespace

StockBillWriter::StockBillWriter(const QString &folder, const QString &connectionString)
{
    QDir().mkpath(folder);
    stock::InitShareUnit(folder);
    stock::writeDataLinkFile(QDir(folder).filePath(QStringLiteral("DataLink.udl")),
                             stock::testing::dataLinkTextFor(connectionString));
    m_data = std::make_unique<stock::TSysDataModule>();
    stock::SysData = m_data.get();
    stock::StoreRoom = stock::TStoreRoom{QStringLiteral("00002"), QStringLiteral("总仓库"), QStringLiteral("2"),
                                         QStringLiteral("赵敏"), 0, 0, 1};
    stock::UserInfo = stock::TUserInfo{QStringLiteral("2"), QStringLiteral("赵敏")};
    m_window = std::make_unique<stock::testing::TfrmTestBill>();
    m_window->EditMode = 5;
    m_window->BillType = 1;
    m_window->PermissionMode = 0;
    m_window->InitForm();
    // The list of boxes is still new here, so any message at all comes from the opening and counts
    // as a failure.
    if (m_boxes.count())
        throw CallFailed("the stock bill window did not open: " + lastBox(m_boxes).toStdString());
}

StockBillWriter::~StockBillWriter()
{
    // The window goes before the data module, and the global is cleared before the module is
    // deleted, so it never points at a deleted object.
    m_window.reset();
    stock::SysData = nullptr;
    m_data.reset();
}

QString StockBillWriter::saveNewBill()
{
    m_boxes.clear();
    m_window->btnAppend->click();
    if (m_window->EditMode != 0)
        throw CallFailed("新增 refused: " + lastBox(m_boxes).toStdString());
    stock::TBillLines &lines = *m_window->QryBillDetail;
    const int row = lines.append();
    lines.setValue(row, QStringLiteral("ShangPinBM"), kBeer);
    lines.setValue(row, QStringLiteral("ShangPinMC"), QStringLiteral("青岛啤酒"));
    lines.setValue(row, QStringLiteral("DanWei"), QStringLiteral("箱"));
    lines.setValue(row, QStringLiteral("LingShouDJ"), 1200000);
    // Quantities are held in ten-thousandths: 20000 is 2 units.
    lines.setValue(row, QStringLiteral("ShiJiShu"), 20000);
    // Drops whatever the steps before showed, so that the last box below can only come from the
    // save.
    m_boxes.clear();
    m_window->btnSave->click();
    const QString number = m_window->BillNo;
    if (lastBox(m_boxes) != QStringLiteral("单据【%1】保存成功！").arg(number))
        throw CallFailed("保存 refused: " + lastBox(m_boxes).toStdString());
    return number;
}

void StockBillWriter::changeLastBill(int units)
{
    m_boxes.clear();
    m_window->btnModify->click();
    if (m_window->EditMode != 1)
        throw CallFailed("修改 refused: " + lastBox(m_boxes).toStdString());
    // Widened before multiplying, as an int would overflow above 214748 units. Three units become
    // 30000.
    m_window->QryBillDetail->setValue(0, QStringLiteral("ShiJiShu"), qint64(units) * 10000);
    m_boxes.clear();
    m_window->btnSave->click();
    if (lastBox(m_boxes) != QStringLiteral("单据【%1】保存成功！").arg(m_window->BillNo))
        throw CallFailed("保存 refused: " + lastBox(m_boxes).toStdString());
}

} // namespace killcampaign
