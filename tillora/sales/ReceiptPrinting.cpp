#include "ReceiptPrinting.h"
#include "TDMod.h"
#include "TfrmQRAccountUnit.h"
#include <memory>
#include <stdexcept>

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

ReceiptTexts ReadReceiptTexts(TDMod &dm)
{
    ReceiptTexts texts;
    if (dm.RunSQL(dm.ADOQueryTemp,
                  QStringLiteral("select 主标题, 副标题, 脚注, 启用打印存根联, 启用打印充值存根联 from T_经营参数"), {},
                  true) == 0)
        return texts;
    texts.title = QStringLiteral(">>>") + dm.ADOQueryTemp.asString(QStringLiteral("主标题")) + QStringLiteral("<<<");
    texts.subtitle = dm.ADOQueryTemp.asString(QStringLiteral("副标题"));
    texts.footer = dm.ADOQueryTemp.asString(QStringLiteral("脚注"));
    texts.salesStub = dm.ADOQueryTemp.asBoolean(QStringLiteral("启用打印存根联"));
    texts.rechargeStub = dm.ADOQueryTemp.asBoolean(QStringLiteral("启用打印充值存根联"));
    return texts;
}

void FillBillHeader(TDMod &dm, const QString &billNo)
{
    dm.RunSQL(dm.ADOQueryAccountUnit,
              QStringLiteral("select *, substr(帐单号, length(帐单号) - 5) as 单号 from T_帐单库 where 帐单号 = ?"),
              {billNo}, true);
}

void FillBillLines(TDMod &dm, const QString &billNo, BillTables tables)
{
    const QString view = tables == BillTables::History ? QStringLiteral("V_历史消费明细统计")
                                                        : QStringLiteral("V_消费明细统计");
    dm.RunSQL(dm.ADOQueryPrintConsume_LargessDetail,
              QStringLiteral("select * from %1 where 帐单号 = ? order by 菜品代码").arg(view), {billNo}, true);
}

void PrintReceipt(QObject *owner, ReceiptKind kind, const std::function<void(TfrmQRAccountUnit &)> &fillLabels)
{
    const ReceiptTexts texts = ReadReceiptTexts(*DMod);
    const CopySuffixes suffixes = suffixesOf(kind);
    const bool recharge = kind == ReceiptKind::CardRecharge;

    auto form = std::make_unique<TfrmQRAccountUnit>(owner, recharge ? 1 : 0);
    CurrentReceiptForm current(form.get());
    print::TextObject *title = recharge ? form->QRLabel15 : form->QRLabel14;
    print::TextObject *subtitle = recharge ? form->QRLabel16 : form->QRLabel2;
    print::TextObject *footer = recharge ? form->QRLabel67 : form->QRLabel17;
    title->setText(texts.title);
    subtitle->setText(texts.subtitle + suffixes.first);
    footer->setText(texts.footer);
    if (fillLabels)
        fillLabels(*form);
    form->Print();
    if (stubWanted(kind, texts)) {
        subtitle->setText(texts.subtitle + suffixes.stub);
        form->Print();
    }
}

void PrintBillReceipt(QObject *owner, ReceiptKind kind, const QString &billNo, BillTables tables)
{
    if (kind == ReceiptKind::CardRecharge)
        throw std::logic_error("a recharge receipt prints no bill");
    if (kind != ReceiptKind::BillReprint)
        FillBillHeader(*DMod, billNo);
    FillBillLines(*DMod, billNo, kind == ReceiptKind::BillReprint ? tables : BillTables::Today);
    PrintReceipt(owner, kind);
}
