#pragma once
#include "print/PreparedReport.h"
#include "print/Printing.h"
#include <QList>

namespace print::testing {

// Test double of the default printer: records every direct print instead of
// printing it. Installs itself for its lifetime.
class RecordingPrinter {
public:
    RecordingPrinter()
    {
        setDirectPrintHandler([this](const PreparedReport &report) { m_printed.append(report); });
    }
    ~RecordingPrinter() { setDirectPrintHandler({}); }
    RecordingPrinter(const RecordingPrinter &) = delete;
    RecordingPrinter &operator=(const RecordingPrinter &) = delete;

    const QList<PreparedReport> &printed() const { return m_printed; }
    int count() const { return int(m_printed.size()); }
    const PreparedReport &last() const { return m_printed.last(); }
    void clear() { m_printed.clear(); }

private:
    QList<PreparedReport> m_printed;
};

} // namespace print::testing
