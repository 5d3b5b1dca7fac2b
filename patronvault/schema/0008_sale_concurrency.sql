-- Several workstations selling at once on a server.

-- The last bill number handed out for each business date (the 7-digit
-- sequence after 'yyyyMMdd'), kept by nextBillNumber: opening a bill reads and
-- writes this one row instead of the newest pages of the bill, line and
-- payment tables, which every sale writes.
CREATE TABLE bill_number (
    business_date VARCHAR(10) NOT NULL PRIMARY KEY,
    last_sequence BIGINT NOT NULL
);

-- A settlement's update of its bill changes 帐单状态代码. Without an index
-- on it the server keeps the new row version beside the old one without
-- new index entries, so the update meets none of the other workstations'
-- reads of the bill key's newest index page (serializable transactions
-- conflict by index page). The open day's table holds one day's bills: the
-- daily report and the bill query read them by the date index or whole.
DROP INDEX IX_帐单库_状态;

-- Tables that are locked, never written: a procedure whose calls conflict for
-- certain locks one before its first read (db::ProcedureDef::lockedFirst), so
-- that on a server two such calls wait for each other instead of one undoing
-- the other. Ordinary data tables would also hold back every other writer of
-- them, and a call running alone, which takes no such lock, could deadlock
-- with one waiting to run.

-- usp_CreateAccount and usp_Tillora_Comsume: the next bill number of a day.
CREATE TABLE bill_number_lock (
    id INTEGER NOT NULL PRIMARY KEY
);

-- usp_CommitOrderDish and usp_Tillora_Comsume: goods taken from the stock
-- of the front desk's warehouse.
CREATE TABLE sale_stock_lock (
    id INTEGER NOT NULL PRIMARY KEY
);
