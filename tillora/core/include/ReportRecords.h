#pragma once
#include <QDate>
#include <QString>

namespace tillora {

// The criteria of a bill query ("查询" of the bill query window).
struct BillQuery {
    bool history = true; // T_历史帐单库 from..to, else T_帐单库 (dates not used)
    QDate from;
    QDate to;
    QString billNoPrefix; // matched as typed: '%', '_' and '\' are no wildcards
    QString payment;      // contained in 付款方式; empty matches every bill with a 付款方式
};

// The business dates from..to (both included) of a report over closed days.
struct DateRange {
    QDate from;
    QDate to;
};

} // namespace tillora
