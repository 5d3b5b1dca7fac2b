#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The stock bill approvals as the campaign kills them. Each call saves a
// fresh, unapproved bill of its kind with three lines (as the bill window
// saves one: header and lines in one transaction), in the plain sales
// warehouse 00001 and the batch-managed main warehouse 00002 in turn, then
// approves it as user 1. The calls throw CallFailed when the approval
// refuses, db::DbError when the database does. Only the campaign's own bills
// (numbers starting "KC") are checked.
namespace killcampaign {

// Receives enough stock into both warehouses (approved stock-in bills) that
// a long run of stock-out bills is never short.
void stockUpForIssues(db::Connection &conn);

// Each hands back the number of the bill it approved.
QString approveNewImport(db::Connection &conn, int iteration);    // sp_SR_ImportCheck
QString approveNewExport(db::Connection &conn, int iteration);    // sp_SR_ExportCheck
QString approveNewTallybook(db::Connection &conn, int iteration); // sp_SR_TallybookCheck

// A statement with one parameter, a bill number: nonzero when the bill of
// the header table (number column, account kind DanJuLB) is approved with
// its account rows.
QString approvedWithAccountRows(const QString &header, const QString &column, int kind);

// The rules an approval keeps, as faults found now: the bill approved with
// all its account rows (and batch rows) or unapproved with none; every
// batch-managed stock the sum of its batches; a stock-in's purchase plan
// consumed exactly when the stock-in is approved.
QStringList importFaults(db::Connection &conn);
QStringList exportFaults(db::Connection &conn);
QStringList tallybookFaults(db::Connection &conn);

} // namespace killcampaign
