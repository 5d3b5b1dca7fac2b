#pragma once
#include "stock/testing/StockFixture.h"
#include "db/Connection.h"

namespace stock::testing {

// A stock program's folder on a prepared test database of the selected
// engine, with the test's own connection to it under the name the bill
// tests use.
class EngineStockFixture : public StockFixture {
protected:
    db::Connection &engine = admin;
};

} // namespace stock::testing
