#pragma once
#include "ui/testing/RecordingDialogs.h"
#include <QString>
#include <memory>

namespace stock {
class TSysDataModule;
namespace testing {
class TfrmTestBill;
}
} // namespace stock

namespace killcampaign {

// A stock program saving new stock-take bills through the bill window (the
// base every stock window shares, as the stock tests derive it): the window's
// number, its one transaction of header, lines and serial number. Needs a
// QApplication. One per process: it sets the stock programs' globals.
class StockBillWriter {
public:
    // Makes the program's folder (DataLink.udl naming the database) and opens
    // the window for warehouse 00002 as user 2. Throws CallFailed when the
    // window shows an error, db::DbError when the database cannot be reached.
    StockBillWriter(const QString &folder, const QString &connectionString);
    ~StockBillWriter();
    StockBillWriter(const StockBillWriter &) = delete;
    StockBillWriter &operator=(const StockBillWriter &) = delete;

    // Saves a new bill of two bottles of beer as the user would (新增, a line,
    // 保存): its number. Throws CallFailed with the message the window showed
    // unless it was the one of success.
    QString saveNewBill();
    // Changes the quantity of the bill saved last to units and saves it as
    // the user would (修改, the quantity, 保存). Throws CallFailed as above.
    void changeLastBill(int units);

private:
    ui::testing::RecordingDialogs m_boxes;
    std::unique_ptr<stock::TSysDataModule> m_data;
    std::unique_ptr<stock::testing::TfrmTestBill> m_window;
};

} // namespace killcampaign
