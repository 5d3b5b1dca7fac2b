#pragma once
#include "TDMod.h"
#include <QDate>
#include <QString>
#include <memory>

// A database with closed business days of history, the same rows on either
// engine, written in one transaction by INSERT ... SELECT statements: per day
// `billsPerDay` settled bills of three lines and one payment (every tenth
// paid by member card), the day's row of the daily summary, ten recharges,
// and 1000 member cards in three classes. Summary rows are written for the
// last `summaryDays` days, bills, lines, payments and recharges for the last
// `billDays` days; the last day is the day before the open one. A front desk
// data module is open on it.
class ReportHistoryDatabase {
public:
    // Fills the empty database the connection string names, for a data module
    // of the program folder `folder`. Throws db::DbError.
    ReportHistoryDatabase(const QString &folder, const QString &connectionString, int summaryDays, int billDays,
                          int billsPerDay);

    tillora::TDMod &dataModule() { return *m_dm; }
    QDate lastDay() const { return m_lastDay; }

private:
    void fill(int summaryDays, int billDays, int billsPerDay);

    std::unique_ptr<tillora::TDMod> m_dm;
    QDate m_lastDay;
};
