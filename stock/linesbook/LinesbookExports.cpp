/*
 * Offers the detail window through a C interface: LoadLinesbook converts the UTF-8 warehouse code,
 * hands the argument check and the modeless opening to RunExportedLoader as two callables, and
 * passes the error text back through ErrMsg.
 */
#include "stock/linesbook/LinesbookLoader.h"
#include "stock/ExportUnit.h"
#include "stock/FormMovementQuery.h"
#include "stock/StockExports.h"

// The stock movement detail window for a host window (see stock/StockExports.h), shown modelessly.
extern "C" void LoadLinesbook(const char **ErrMsg, const char *KuFangBM, int32_t ViewMode)
{
    QString error;
    const QString warehouse = QString::fromUtf8(KuFangBM);
    stock::RunExportedLoader(error, stock::linesbook::kLoaderPrefix,
                             [&] { return stock::CheckMovementQueryArguments(warehouse, ViewMode, stock::linesbook::kLoaderPrefix); },
                             [&] { stock::linesbook::OpenWindow(warehouse, ViewMode, false); });
    *ErrMsg = stock::ExportedText(error);
}
