#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/ExportUnit.h"
#include "stock/StockExports.h"

// The stock level window for a host window (see stock/StockExports.h), shown modally.
extern "C" void LoadLevelsbook(const char **ErrMsg, const char *KuFangBM)
{
    QString error;
    const QString warehouse = QString::fromUtf8(KuFangBM);
    stock::RunExportedLoader(error, stock::levelsbook::kLoaderPrefix,
                             [&] { return stock::levelsbook::CheckArguments(warehouse); },
                             [&] { stock::levelsbook::OpenWindow(warehouse, true); });
    *ErrMsg = stock::ExportedText(error);
}
