#include "stock/issuebook/IssuebookLoader.h"
#include "stock/ExportUnit.h"
#include "stock/StockExports.h"

// The stock-out bill window for a host window (see stock/StockExports.h), shown modally.
extern "C" void LoadBillExport(const char **ErrMsg, int32_t BillType, int32_t Mode)
{
    QString error;
    int permissionMode = Mode;
    stock::RunExportedLoader(error, stock::issuebook::kLoaderPrefix,
                             [&] { return stock::issuebook::LoaderChecks(BillType, permissionMode); },
                             [&] { stock::issuebook::OpenWindow(BillType, permissionMode, true); });
    *ErrMsg = stock::ExportedText(error);
}
