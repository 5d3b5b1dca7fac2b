#include "stock/ExportUnit.h"
#include "stock/ProgramMain.h"
#include "stock/StockExports.h"

namespace stock {

THostForm *HostForm = nullptr;

void RunExportedLoader(QString &ErrMsg, const QString &prefix, const std::function<QString()> &checks,
                       const std::function<void()> &openWindow)
{
    if (HostForm && HostForm->ChildForm && HostForm->ChildForm != HostForm->form()) {
        HostForm->ChildForm->close();
        HostForm->ChildForm = nullptr;
    }
    ErrMsg.clear();
    const QString refusal = checks();
    if (!refusal.isEmpty()) {
        ErrMsg = refusal;
        return;
    }
    RunLoader(ErrMsg, prefix, openWindow);
}

const char *ExportedText(const QString &text)
{
    // One text at a time, as the export contract says.
    static QByteArray buffer;
    buffer = text.toUtf8();
    return buffer.constData();
}

} // namespace stock

// The two exports every program has and that do nothing.
extern "C" {

void UserParameter(int32_t, const char *, const char *, const char *)
{
}

void LoadBillImport(int32_t, int32_t, int32_t)
{
}

}
