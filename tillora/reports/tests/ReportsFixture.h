#pragma once
#include "TDMod.h"
#include "TDModTestAccess.h"
#include "TempDatabase.h"
#include "print/testing/RecordingPrinter.h"
#include "ui/testing/RecordingDialogs.h"
#include <memory>

namespace tillora {

// The demo venue on the selected engine with the system operator, a data
// module on it and the cashier 000001 王丽 logged on; a scripted business day of sales through the
// procedures the sales screen calls:
//   A cash 75 (0102 × 3, 0402), B card 100001 87 (0101 × 2, 0301; 10 % off
//   the beer), C split 20 cash + 23.2 card (0401, 0202 × 2; 10 % off),
//   D cash 10 (0103), voided afterwards; and a recharge of 100 on the card
//   before the sales. Boxes and prints are recorded.
class ReportsFixture : public PatronvaultDatabaseTest {
protected:
    ReportsFixture() { startWithSchema = true; }
    void SetUp() override;
    void TearDown() override;

    // The sales of the day, as the sales screen settles them; bill numbers in A..D.
    void sellTheDay();
    // The daily closing as the main window runs it.
    void closeTheDay() { dm->SysInitialize(); }
    // A recharge as the recharge window books it on the open day.
    void recharge(const QString &cardNo, double amountPaid);
    // One bill through usp_CreateAccount, usp_OrderDish and usp_CommitOrderDish.
    QString sell(const QList<QPair<QString, int>> &items, const SettlementTenders &tenders, const QString &cardNo = {});

    QDate workDay() const { return QDate::fromString(m_workDay, "yyyy-MM-dd"); }
    QString workDayText() const { return m_workDay; }

    std::unique_ptr<TDMod> dm;
    ui::testing::RecordingDialogs boxes;
    print::testing::RecordingPrinter printer;
    QString A, B, C, D;

private:
    QString m_workDay;
};

// A money column's text in units with two decimals, as the reports print it.
QString cents(const QVariant &value);

} // namespace tillora
