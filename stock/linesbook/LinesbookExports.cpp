#include "stock/linesbook/LinesbookLoader.h"
#include "stock/ExportUnit.h"
#include "stock/StockExports.h"

// The stock movement detail window for a host window (see stock/StockExports.h), shown modelessly.
extern "C" void LoadLinesbook(const char **ErrMsg, const char *KuFangBM, int32_t ViewMode)
{
    QString error;
    stock::RunExportedLoader(error, stock::linesbook::kLoaderPrefix, [] { return QString(); },
                             [&] { stock::linesbook::OpenWindow(QString::fromUtf8(KuFangBM), ViewMode, false); });
    *ErrMsg = stock::ExportedText(error);
}
