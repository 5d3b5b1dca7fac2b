#pragma once
#include "print/Report.h"
#include <QObject>

namespace tillora {

class TDMod;

// The receipt form: two receipt layouts on 72.2 x 94.2 mm paper, printed on
// the default printer and never shown. PrintMode 0 is the settled bill
// (QuickRep1: bill fields from the data module's ADOQueryAccountUnit, lines
// from its ADOQueryPrintConsume_LargessDetail), PrintMode 1 the card recharge
// (QuickRep4: the caller writes every value into its labels).
class TfrmQRAccountUnit : public QObject {
    Q_OBJECT
public:
    TfrmQRAccountUnit(TDMod &dm, QObject *owner, int mode = 0);
    ~TfrmQRAccountUnit() override;

    const int PrintMode;

    // Data set names the sales layout's fields refer to.
    static const QString AccountUnitData;
    static const QString LargessDetailData;

    // Sales layout.
    print::Report QuickRep1;
    print::TextObject *QRLabel14;       // title
    print::TextObject *QRLabel2;        // subtitle
    print::TextObject *QRLabel17;       // footer
    print::Band *QRBandLargessTitle;    // line header
    print::Band *QRSubDetailLargess;    // line list
    print::TextObject *QRLabelMemCardID; // "会员卡号："
    print::TextObject *QRDBText10;      // 会员卡编号
    print::TextObject *QRLabel13;       // card kind
    print::TextObject *QRLabelBalance;  // balance and points line

    // Recharge layout.
    print::Report QuickRep4;
    print::TextObject *QRLabel15;       // title
    print::TextObject *QRLabel16;       // subtitle
    print::TextObject *QRLabel57;       // "收 银 员："
    print::TextObject *QRLabel55;       // "充值日期："
    print::TextObject *QRLabel68;       // "会员卡号："
    print::TextObject *QRLabel18;       // "顾客名称："
    print::TextObject *QRLabel66;       // "充前余额："
    print::TextObject *QRLabel75;       // "充后余额："
    print::TextObject *QRLabel73;       // "实收金额："
    print::TextObject *QRLabel76;       // "卡内积分："
    print::TextObject *QRLabel67;       // footer

    // The layout of PrintMode (QuickRep1 or QuickRep4).
    print::Report &Layout();
    // Lays the layout out with the data as it stands now.
    print::PreparedReport PrepareLayout();
    // Prints the layout on the default printer, without dialog or preview.
    // Printer errors (print::PrintError) and data errors pass to the caller.
    void Print();

private:
    void FormCreate();
    void BuildSalesLayout();
    void BuildRechargeLayout();
    void RemoveCardBlock();

    TDMod &m_dm;
};

// The receipt form while a caller uses it.
extern TfrmQRAccountUnit *frmQRAccountUnit;

} // namespace tillora
