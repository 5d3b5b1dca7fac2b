#pragma once
#include "stock/testing/StockFixture.h"
#include "print/PreparedReport.h"
#include <QDate>
#include <QDateTime>
#include <functional>

class QTreeWidget;

namespace stock::testing {

// One stock movement as an approval makes it: the stock row (and batch)
// changes and the account books get the movement (recordStockMovement).
struct TestMovement {
    QString warehouse;
    bool receipt = true;
    int billKind = 1;    // DanJuLB: 1 stock-in, 2 stock-out, 3 stock-take
    int type = 0;        // YeWuLB
    QString code;        // goods
    QString quantity;    // decimal text in the warehouse's unit
    QString cost;        // decimal text per unit
    QString price;       // decimal text per unit
    QDateTime at;
    QVariant batch = {}; // PiHao, NULL without batches
};

// The demo venue (warehouses "00001" plain, "00002" with batches, goods,
// categories, opening counts 30 days ago) on the selected engine, with
// helpers that move stock as the stock bills and the front desk do, the
// data module connected and the shipped query templates in Report/.
class MovementScenario : public StockFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void move(const TestMovement &movement);
    // The day the query tests look at, on top of the opening counts:
    // "00001": 0101 青岛啤酒 +24 at 6.5 yesterday 10:00, +12.5 at 6.1234 today
    // 00:00:00, -3 lost at 6 today 23:59:59 and 2 sold at the front desk
    // (cost 6, price 15); 0102 百威啤酒 -97 lost at 9 (stock -1); 0103 雪花啤酒
    // -200 lost at 4 (stock 0). "00002": 0101 batch QD002 -5 lost at 126 (0).
    void recordTheDay();
    // Sells count of the front desk item through usp_CreateAccount,
    // usp_OrderDish and usp_CommitOrderDish (cash); returns the bill number.
    QString sell(const QString &item, int count);
    // SR_Store.KuCunShu of a goods as a decimal text.
    QString stockOf(const QString &warehouse, const QString &code);

    // Runs print, which opens the report preview, and returns what it showed.
    print::PreparedReport capturePreview(const std::function<void()> &print);
    // The report written to a PDF file and read back with pdftotext.
    QString pdfText(const print::PreparedReport &report);

    // Selects the category tree's node below the root by the names on its path.
    static void selectCategory(QTreeWidget *tree, const QStringList &path);
    // Closes a window and lets it delete itself.
    static void closeWindow(QWidget *window);

    QDate today;
};

} // namespace stock::testing
