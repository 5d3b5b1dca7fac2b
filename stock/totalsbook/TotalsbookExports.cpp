/*
 * Gives a host program a C entry point to the summary window. Argument check and opening go to
 * RunExportedLoader as two callbacks; *ErrMsg is written once it returns, so ErrMsg must point to
 * a writable pointer.
 */
#include "stock/totalsbook/TotalsbookLoader.h"
#include "stock/ExportUnit.h"
#include "stock/FormMovementQuery.h"
#include "stock/StockExports.h"

// The stock movement summary window for a host window (see stock/StockExports.h), shown modelessly.
extern "C" void LoadTotalsbook(const char **ErrMsg, const char *KuFangBM, int32_t ViewMode)
{
    QString error;
    const QString warehouse = QString::fromUtf8(KuFangBM);
    stock::RunExportedLoader(error, stock::totalsbook::kLoaderPrefix,
                             [&] { return stock::CheckMovementQueryArguments(warehouse, ViewMode, stock::totalsbook::kLoaderPrefix); },
                             [&] { stock::totalsbook::OpenWindow(warehouse, ViewMode, false); });
    *ErrMsg = stock::ExportedText(error);
}
