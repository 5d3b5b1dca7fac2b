#pragma once
#include "db/Connection.h"
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

// A demo venue whose open day already holds a number of settled bills (each
// with three lines and a cash payment), with enough stock that sales never run
// out. Sales made on it are taken out again by reset(), so every run starts
// at the same number of bills.
class CashSaleDatabase {
public:
    // Makes the venue in the empty database the connection string names.
    CashSaleDatabase(const QString &connectionString, int billsInDay);
    // Another workstation on a venue made before: sales only, no reset().
    explicit CashSaleDatabase(const QString &connectionString);

    // One cash sale through the procedures: usp_CreateAccount, three
    // usp_OrderDish, usp_CommitOrderDish. Throws std::runtime_error when refused.
    void projectSale();

    // The row writes of the same sale with statements prepared once, one
    // transaction per procedure call (the floor). Needs one projectSale() first.
    void floorSale();

    // Removes the sales made since the bills were filled in.
    void reset();

    db::Connection &connection() { return m_conn; }

private:
    struct Plan;
    void learnPlan(const QString &bill);

    db::Connection m_conn;
    QString m_day;       // yyyy-MM-dd
    QString m_lastFilled; // highest bill number filled in
    qint64 m_floorSequence = 0;
    std::shared_ptr<Plan> m_plan;
};

// Adds `count` settled cash bills numbered from `first` to the business date
// `day` (yyyy-MM-dd), each with three lines and its payment, in one
// transaction. Throws.
void fillDay(db::Connection &conn, const QString &day, int first, int count);
