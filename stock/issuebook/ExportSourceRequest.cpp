// Requisition and transfer bills from an approved stock request: picking the
// request, copying its lines, and consuming it when the new bill is saved.
#include "stock/issuebook/FormBillExport.h"
#include "stock/issuebook/ExportRules.h"
#include "stock/FormBillSelect.h"
#include "stock/ShareUnit.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "patronvault/StockDecimal.h"
#include "ui/Application.h"
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace stock::issuebook {

namespace {

// What the picker offers for a warehouse kind and type; an empty statement when nothing.
struct RequestChoice {
    TSelectStatement select;
    // Picks the captions, and also decides whether ImportSourceBill converts quantities from small
    // units to packages.
    bool requisition = true;
};

// The type alone does not decide: a requisition is offered in kind 0 only, a transfer in kinds 0
// and 1. Both statements take requests in state 2 whose ChuKuDW is the current warehouse, and
// ShenQingLB keeps the two sorts of request apart. ApplyEditMode opens the source field for the
// same combinations, so the two must change together.
RequestChoice requestChoice(int kind, int type)
{
    if (kind == 0 && type == kRequisition)
        return {TSelectStatement(QStringLiteral("select * from v_SR_Request where DanJuZT = 2 and ChuKuDW = ? "
                                                "and ShenQingLB = 0 order by ShenQingDH"),
                                 {StoreRoom.KuFangBM}),
                true};
    // The join to the requesting warehouse limits the list to requests made by a warehouse of the
    // same kind as this one.
    if ((kind == 0 || kind == 1) && type == kTransfer)
        return {TSelectStatement(QStringLiteral("select r.* from v_SR_Request r join SR_Sys_StoreRoom k on k.KuFangBM = r.KuFangBM "
                                                "where r.DanJuZT = 2 and r.ChuKuDW = ? and r.ShenQingLB = 1 and k.KuFangLB = ? "
                                                "order by r.ShenQingDH"),
                                 {StoreRoom.KuFangBM, kind}),
                false};
    return {};
}

TGridColumns requestColumns(bool requisition)
{
    return {
        {QStringLiteral("ShenQingDH"), requisition ? QStringLiteral("申领单号") : QStringLiteral("申调单号"), 0, 80},
        {QStringLiteral("KuFangMC"), requisition ? QStringLiteral("申领库位") : QStringLiteral("申调库位"), 0, 90},
        {QStringLiteral("ShenQingRMC"), requisition ? QStringLiteral("申请人") : QStringLiteral("申调人"), 2, 80},
        {QStringLiteral("ShenQingRQ"), requisition ? QStringLiteral("申领日期") : QStringLiteral("申调日期"), 2, 120},
        {QStringLiteral("ShuoMing"), QStringLiteral("说明"), 0, 145},
    };
}

// Small units to packages, rounded half away from zero, exactly.
qint64 packagesOf(qint64 smallUnits, qint64 package)
{
    // Refused before the division below. ImportSourceBill catches the exception and turns it into
    // its line error.
    if (package <= 0)
        throw std::domain_error("package of 0");
    // The sign is taken off first because integer division truncates towards zero, so adding half
    // a package rounds correctly only for amounts that are not negative.
    const qint64 sign = smallUnits < 0 ? -1 : 1;
    // Adds half a package without leaving integers, by doubling both sides: 25 units in packages
    // of 10 give (50 + 10) / 20 = 3, and 24 give 58 / 20 = 2. With the sign put back, -25 gives
    // -3.
    const qint64 whole = (2 * sign * smallUnits + package) / (2 * package);
    return sign * whole * patronvault::kDecimalScale;
}

} // namespace

void TfrmBillExport::edtLydhButtonClick()
{
    // The shortcut in the source field reaches this method without passing through the button, so
    // the button's enabled state is tested here to make both ways obey the same lock.
    if (EditMode >= 2 || !btnLydh->isEnabled())
        return;
    bool cancelled = false;
    QString error;
    ImportSourceBill(cancelled, error);
    if (!error.isEmpty())
        AppMessage.ShowInfo(error);
}

QString TfrmBillExport::requestRefusal(const QString &number, const QString &kindName) const
{
    // kindName "申领单"/"申调单" while importing; empty for the save's re-check of the source.
    try {
        const QVariant state = SysData->Connection->scalar(
            QStringLiteral("select DanJuZT from SR_Request where ShenQingDH = ?"), {number});
        if (!state.isValid())
            return kindName.isEmpty() ? QStringLiteral("来源单据【%1】不存在！").arg(number)
                                      : QStringLiteral("%1【%2】不存在！").arg(kindName, number);
        // State 3 is the one SaveOwnWrites sets when a bill consumes a request.
        if (state.toInt() == 3)
            return kindName.isEmpty() ? QStringLiteral("来源单据【%1】已经执行！").arg(number)
                                      : QStringLiteral("%1【%2】已经确认！").arg(kindName, number);
    } catch (const std::exception &) {
        // A failed read is a refusal too, so a request whose state is unknown is not taken as
        // available.
        return (kindName.isEmpty() ? QStringLiteral("判断来源单据有效性出错！\r错误原因：")
                                   : QStringLiteral("导入%1信息出错！\r错误原因：").arg(kindName))
               + ui::currentExceptionText();
    }
    return {};
}

void TfrmBillExport::ImportSourceBill(bool &Cancelled, QString &ErrorText)
{
    // Both results are reset first, so that each early return below reports what this call found
    // and nothing older.
    Cancelled = false;
    ErrorText.clear();
    const int kind = StoreRoom.KuFangLB;
    if (kind != 0 && kind != 1) {
        ErrorText = QStringLiteral("库房类别无效");
        return;
    }
    if (BillType < 0 || BillType >= 6) {
        ErrorText = QStringLiteral("出库类别无效！");
        return;
    }
    const RequestChoice choice = requestChoice(kind, BillType);
    // A type with no source requests has nothing to import; this ends with no error and with
    // Cancelled still false.
    if (choice.select.sql.isEmpty())
        return;
    const QString kindName = choice.requisition ? QStringLiteral("申领单") : QStringLiteral("申调单");
    QString number;
    QString error;
    ShowBillSelect(choice.select, choice.requisition ? QStringLiteral("申领单选择") : QStringLiteral("申调单选择"),
                   choice.requisition ? QStringLiteral("申领单号") : QStringLiteral("申调单号"),
                   QStringLiteral("ShenQingDH"), requestColumns(choice.requisition), number, Cancelled, error);
    if (!error.isEmpty()) {
        ErrorText = error;
        return;
    }
    if (Cancelled)
        return;
    // The picker's list may be out of date by the time a row is chosen, so the state is read again
    // before anything on the bill is changed.
    ErrorText = requestRefusal(number, kindName);
    if (!ErrorText.isEmpty())
        return;
    const QVariant requester = SysData->Connection->scalar(
        QStringLiteral("select KuFangBM from SR_Request where ShenQingDH = ?"), {number});
    // A requester outside the counterpart list leaves no counterpart chosen,
    // never the one chosen before.
    if (!selectComboValue(cboRkkw, requester.toString()))
        cboRkkw->setCurrentIndex(-1);
    edtLydh->setText(number);

    const QString lineError = QStringLiteral("导入%1明细信息出错！\r错误原因：").arg(kindName);
    db::Dataset &query = *SysData->Query;
    try {
        // The left joins keep a request line even when its goods are absent from the catalogue or
        // from this warehouse. The retail price comes from this warehouse's stock row if there is
        // one, otherwise from the catalogue; the test is on the row's key, so a stock row with a
        // null price still yields null.
        TSysDataModule::RunSQL(query, TSelectStatement(QStringLiteral(
                                                          "select d.ShangPinBM, a.ShangPinMC, a.DanWei, a.BaoZhuang, "
                                                          "case when s.ShangPinBM is null then a.LingShouDJ else s.LingShouDJ end "
                                                          "as LingShouDJ, d.ShuLiang, d.BeiZhu "
                                                          "from SR_RequestDetail d "
                                                          "left join v_SR_Sys_Article a on a.ShangPinBM = d.ShangPinBM "
                                                          "left join SR_Store s on s.ShangPinBM = d.ShangPinBM and s.KuFangBM = ? "
                                                          "where d.ShenQingDH = ? order by d.MingXiXL"),
                                                      {StoreRoom.KuFangBM, number}));
    } catch (const std::exception &) {
        ErrorText = lineError + ui::currentExceptionText();
        return;
    }
    if (query.isEmpty()) {
        ErrorText = QStringLiteral("%1【%2】明细信息不存在！").arg(kindName, number);
        return;
    }
    TBillLines &lines = *QryBillDetail;
    for (int i = 0; i < query.recordCount(); ++i) {
        QVariant quantity = query.valueAt(i, QStringLiteral("ShuLiang"));
        try {
            // Goods missing from the catalogue have no package: no quantity,
            // and the line's post refuses its empty name.
            const QVariant package = query.valueAt(i, QStringLiteral("BaoZhuang"));
            // Only requisition quantities are converted; a transfer's quantity is copied as it
            // stands, and a null quantity stays null in both cases.
            if (choice.requisition && !quantity.isNull())
                quantity = package.isNull() ? QVariant()
                                            : QVariant::fromValue<qint64>(packagesOf(quantity.toLongLong(), package.toLongLong()));
        } catch (const std::exception &) {
            ErrorText = lineError + ui::currentExceptionText();
            return;
        }
        // Copied lines continue the bill's numbering, so that none repeats a typed line's number.
        const int row = lines.append();
        // Raised before it is used: with LineCount at 3, the first copied line gets number 4.
        ++LineCount;
        lines.setValue(row, QStringLiteral("ChuKuDH"), BillNo);
        lines.setValue(row, QStringLiteral("MingXiXL"), LineCount);
        lines.setValue(row, QStringLiteral("ShangPinBM"), query.valueAt(i, QStringLiteral("ShangPinBM")));
        lines.setValue(row, QStringLiteral("ShangPinMC"), query.valueAt(i, QStringLiteral("ShangPinMC")));
        lines.setValue(row, QStringLiteral("DanWei"), query.valueAt(i, QStringLiteral("DanWei")));
        lines.setValue(row, QStringLiteral("LingShouDJ"), query.valueAt(i, QStringLiteral("LingShouDJ")));
        lines.setValue(row, QStringLiteral("BeiZhu"), query.valueAt(i, QStringLiteral("BeiZhu")));
        lines.setValue(row, QStringLiteral("ShuLiang"), quantity);
        // The copied line is posted as a typed one: a refused line stays, its
        // column selected, and ends the import.
        if (const auto refusal = plainPostRefusal(row)) {
            AppMessage.ShowInfo(refusal->text);
            selectLine(row, refusal->column);
            ErrorText = lineError + refusal->text;
            return;
        }
    }
    // Reached only when each line was accepted. The counterpart now follows from the request, so
    // it is locked together with the source, and a second import into the same bill is blocked.
    cboRkkw->setEnabled(false);
    edtLydh->setReadOnly(true);
    btnLydh->setEnabled(false);
}

// A bill that took a request (new, or modified from none) consumes it in the
// save's transaction; a request consumed meanwhile by another workstation
// refuses the save. A bill keeping its source leaves the request alone.
void TfrmBillExport::SaveOwnWrites(db::Connection &conn)
{
    const QString source = edtLydh->text().trimmed();
    // The flag is set by CheckHeader, which must therefore have run for this save before the
    // writes start.
    if (!m_takesSource)
        return;
    // The state test and the change are one statement, so when two saves compete for one request,
    // just one of them gets a row count of 1. Reading the state first and updating afterwards
    // would leave a gap between the two.
    if (conn.execute(QStringLiteral("UPDATE SR_Request SET DanJuZT = 3 WHERE ShenQingDH = ? AND DanJuZT <> 3"), {source}) == 1)
        return;
    // The failed update does not say why, so the request is read again for the exact reason. If
    // that read finds nothing to refuse, the general text below is used, because the save must
    // still fail.
    const QString refusal = requestRefusal(source, QString());
    throw TBillSaveRefusal{refusal.isEmpty() ? QStringLiteral("来源单据【%1】已经执行！").arg(source) : refusal};
}

} // namespace stock::issuebook
