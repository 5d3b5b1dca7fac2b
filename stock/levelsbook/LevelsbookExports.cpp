#include "stock/levelsbook/LevelsbookLoader.h"
#include "stock/ExportUnit.h"
#include "stock/StockExports.h"

// The stock level window for a host window (see stock/StockExports.h), shown modally.
extern "C" void LoadLevelsbook(const char **ErrMsg, const char *KuFangBM)
{
    QString error;
    stock::RunExportedLoader(error, stock::levelsbook::kLoaderPrefix, [] { return QString(); },
                             [&] { stock::levelsbook::OpenWindow(QString::fromUtf8(KuFangBM), true); });
    *ErrMsg = stock::ExportedText(error);
}
