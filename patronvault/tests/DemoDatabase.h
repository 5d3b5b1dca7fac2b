#pragma once
#include "TempDatabase.h"
#include "patronvault/Database.h"
#include "patronvault/DemoData.h"
#include "patronvault/Operators.h"

// A prepared database holding the system operator ("sys") and the demo venue
// issued on 2024-05-01 (cashier password "1234").
class DemoDatabaseTest : public PatronvaultDatabaseTest {
protected:
    DemoDatabaseTest() { startWithSchema = true; }

    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        patronvault::prepareDatabase(conn);
        patronvault::addSystemOperator(conn, "sys");
        patronvault::insertDemoData(conn, "1234", kIssued);
    }

    const QDate kIssued{2024, 5, 1};
};
