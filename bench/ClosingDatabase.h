#pragma once
#include "db/Connection.h"
#include <QString>
#include <QStringList>

// A demo venue whose open day holds a number of settled cash bills (three
// lines and a payment each), closed either by the daily closing procedure or
// by the floor: the same rows moved with plain INSERT ... SELECT statements,
// the deletes and one summary row, in one transaction. restore() brings the
// day back, so every run closes the same day.
class ClosingDatabase {
public:
    ClosingDatabase(const QString &connectionString, int billsInDay);

    void projectClosing(); // usp_SysInitialize; throws std::runtime_error when refused
    void floorClosing();
    // Moves the closed bills back into the open day and removes the day row.
    void restore();

private:
    QStringList shared(const QString &current, const QString &history);

    db::Connection m_conn;
    QString m_day; // yyyy-MM-dd
};
