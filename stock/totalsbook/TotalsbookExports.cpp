#include "stock/totalsbook/TotalsbookLoader.h"
#include "stock/ExportUnit.h"
#include "stock/StockExports.h"

// The stock movement summary window for a host window (see stock/StockExports.h), shown modelessly.
extern "C" void LoadTotalsbook(const char **ErrMsg, const char *KuFangBM, int32_t ViewMode)
{
    QString error;
    stock::RunExportedLoader(error, stock::totalsbook::kLoaderPrefix, [] { return QString(); },
                             [&] { stock::totalsbook::OpenWindow(QString::fromUtf8(KuFangBM), ViewMode, false); });
    *ErrMsg = stock::ExportedText(error);
}
