#include "stock/tallybook/TallybookLoader.h"
#include "stock/ExportUnit.h"
#include "stock/StockExports.h"

// The stock-take bill window for a host window (see stock/StockExports.h), shown modelessly.
extern "C" void LoadBillTallybook(const char **ErrMsg, int32_t BillType, int32_t Mode)
{
    QString error;
    stock::RunExportedLoader(error, stock::tallybook::kLoaderPrefix,
                             [&] { return stock::tallybook::BillTypeRefusal(BillType); },
                             [&] { stock::tallybook::OpenWindow(BillType, Mode, false); });
    *ErrMsg = stock::ExportedText(error);
}
