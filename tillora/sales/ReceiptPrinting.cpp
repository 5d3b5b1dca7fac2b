/*
 * Prints receipts for settled bills and for card recharges on the form TfrmQRAccountUnit. The
 * receipt kind decides the layout, the subtitle of each copy and whether a stub follows.
 * PrintBillReceipt fills the bill's data sets and then hands over to PrintReceipt; that order
 * matters, because the form's constructor already reads those data sets to fit the layout to the
 * bill.
 */
#include "ReceiptPrinting.h"
#include "TDMod.h"
#include "TfrmQRAccountUnit.h"
#include <memory>
#include <stdexcept>

namespace tillora {

namespace {

struct CopySuffixes {
    QString first;
    QString stub;
};

CopySuffixes suffixesOf(ReceiptKind kind)
{
    switch (kind) {
    case ReceiptKind::SalesSettlement: return {QStringLiteral("(第一联)"), QStringLiteral("(第二联)")};
    case ReceiptKind::BillReprint: return {};
    case ReceiptKind::QuickDeduction: return {QStringLiteral("(顾客联)"), QStringLiteral("(存根联)")};
    case ReceiptKind::CardRecharge: return {QStringLiteral("(充值小票第一联)"), QStringLiteral("(充值小票第二联)")};
    }
    return {};
}

bool stubWanted(ReceiptKind kind, const ReceiptTexts &texts)
{
    switch (kind) {
    case ReceiptKind::SalesSettlement:
    case ReceiptKind::QuickDeduction: return texts.salesStub;
    case ReceiptKind::CardRecharge: return texts.rechargeStub;
    case ReceiptKind::BillReprint: return false;
    }
    return false;
}

// Clears frmQRAccountUnit when the form goes, on every path.
struct CurrentReceiptForm {
    explicit CurrentReceiptForm(TfrmQRAccountUnit *form) { frmQRAccountUnit = form; }
    ~CurrentReceiptForm() { frmQRAccountUnit = nullptr; }
};

} // namespace

void PrintReceipt(TDMod &dm, QObject *owner, ReceiptKind kind,
                  const std::function<void(TfrmQRAccountUnit &)> &fillLabels)
{
    const ReceiptTexts texts = dm.ReadReceiptTexts();
    const CopySuffixes suffixes = suffixesOf(kind);
    const bool recharge = kind == ReceiptKind::CardRecharge;

    auto form = std::make_unique<TfrmQRAccountUnit>(dm, owner, recharge ? 1 : 0);
    // Declared after the form and so destroyed before it: frmQRAccountUnit is null again by the
    // time the form is freed, even when printing throws.
    CurrentReceiptForm current(form.get());
    print::TextObject *title = recharge ? form->QRLabel15 : form->QRLabel14;
    print::TextObject *subtitle = recharge ? form->QRLabel16 : form->QRLabel2;
    print::TextObject *footer = recharge ? form->QRLabel67 : form->QRLabel17;
    title->setText(texts.title);
    subtitle->setText(texts.subtitle + suffixes.first);
    footer->setText(texts.footer);
    // Runs once, after the common texts, so it can overwrite them.
    if (fillLabels)
        fillLabels(*form);
    form->Print();
    if (stubWanted(kind, texts)) {
        // Only the subtitle is changed for the second print; the labels set by fillLabels stay as
        // they are.
        subtitle->setText(texts.subtitle + suffixes.stub);
        form->Print();
    }
}

void PrintBillReceipt(TDMod &dm, QObject *owner, ReceiptKind kind, const QString &billNo, BillTables tables)
{
    // Checked before any query runs, so the data sets are left as they were.
    if (kind == ReceiptKind::CardRecharge)
        throw std::logic_error("a recharge receipt prints no bill");
    if (kind != ReceiptKind::BillReprint)
        dm.FillBillHeader(billNo);
    dm.FillBillLines(billNo, kind == ReceiptKind::BillReprint ? tables : BillTables::Today);
    PrintReceipt(dm, owner, kind);
}

} // namespace tillora
