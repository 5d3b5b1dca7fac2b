#pragma once
#include "FrontDeskFixture.h"
#include "TfrmMain.h"
#include <memory>

namespace tillora {

// A front desk started and logged on through the log-on dialog, with its main
// window. The cashier 000001 王丽 (password "1234") and a business parameters
// row exist; tests set rights and options before starting.
class MainWindowFixture : public FrontDeskFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the 15 rights of an operator: every right, or only the named columns.
    void setRights(const QString &code, bool all, const QStringList &columns = {});
    void setStockAndSms(bool store, bool sms);
    // Starts the data module, logs the operator on through the dialog and
    // creates the main window.
    TfrmMain &start(const QString &code = "000001", const QString &password = "1234");
    // Answers the next modal TfrmInput in masked mode with the text (OK),
    // or cancels it when text is null.
    void answerPassword(const QString &text);
    // Starts a sale from the tool button; the sales screen that opens is closed
    // again, keeping the bill open (keep) or cancelling it. Returns its bill number.
    QString startSale(TfrmMain &w, bool keep);

    std::unique_ptr<TfrmMain> window;
};

} // namespace tillora
