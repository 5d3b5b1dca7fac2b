/*
 * Fills Query2 with the code rows and opens the selection popup at the given position for the key
 * typed, handing back the cancel flag and any error text.
 */
#include "stock/FormCodeSelect.h"
#include "stock/SysDataModule.h"
#include "ui/Application.h"

namespace stock {

void TSysDataModule::SelectCode(int left, int top, const TSelectStatement &select, const QStringList &fields,
                                const QStringList &titles, QChar &key, bool &cancelled, QString &ErrorText)
{
    ErrorText.clear();
    // Enter (13) and Escape (27) count as cancelling and return before any query runs.
    if (key == QChar(13) || key == QChar(27)) {
        key = QChar(0);
        cancelled = true;
        return;
    }
    try {
        RunSQL(*Query2, select);
    } catch (const std::exception &) {
        ErrorText = ui::currentExceptionText();
        key = QChar(0);
        return;
    }
    QString popupError;
    ShowCodeSelect(left, top, fields, titles, key, cancelled, popupError);
    if (!popupError.isEmpty())
        ErrorText = popupError;
    key = QChar(0);
}

} // namespace stock
