#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// The export unit of the stock programs: the host window of the exported
// loaders and the frame every exported loader runs in. The C functions
// themselves are declared in stock/StockExports.h.
namespace stock {

// A host window that shows a stock window embedded in itself.
class THostForm {
public:
    virtual ~THostForm() = default;
    virtual QWidget *form() const = 0; // the host window itself

    QPointer<QWidget> ChildForm; // the stock window the host shows (empty when none)
    QWidget *ClientPanel = nullptr; // the container embedded windows are placed in
};

// Nothing in the delivered programs sets it; every step that uses it is skipped while it is empty.
extern THostForm *HostForm;

// The frame of an exported loader: closes the stock window the host shows,
// empties ErrMsg, runs the modal loader's argument checks (a refusal text ends
// the call with that text), then opens the window (created once and reused,
// placed in the host when there is one); an exception while opening becomes
// prefix + its message.
void RunExportedLoader(QString &ErrMsg, const QString &prefix, const std::function<QString()> &checks,
                       const std::function<void()> &openWindow);

// Hands a text to a C caller: a NUL-terminated UTF-8 copy owned by the program,
// valid until the next exported call.
const char *ExportedText(const QString &text);

} // namespace stock
