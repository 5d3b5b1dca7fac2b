/*
 * Gives the tests a concrete bill window on top of TfrmBillBase. testKind() names the tables,
 * columns and texts of the bill, testColumns() describes its lines, and the constructor hands both
 * to the base, which then works through the overrides below. A test steers a save through
 * ownWrites and reads approvalQuestions to see how often the base asked.
 */
#pragma once
#include "stock/FormBillBase.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "money/Money.h"
#include <QComboBox>
#include <QVariantMap>

namespace stock::testing {

// A small stock-take window of the tests' own, derived from the base as the
// program windows derive theirs: its kind, its line columns, its combos, one
// line check; approval through the tests' procedure sp_SR_TestBillCheck.
class TfrmTestBill : public TfrmBillBase {
public:
    // Static, like testColumns(), because both run while the base is being constructed and no
    // member of this class exists yet.
    static TBillKind testKind()
    {
        TBillKind k;
        k.caption = QStringLiteral("测试盘点");
        k.headerTable = QStringLiteral("SR_Tallybook");
        k.listView = QStringLiteral("v_SR_Tallybook");
        k.lineTable = QStringLiteral("SR_TallybookDetail");
        k.linePrintView = QStringLiteral("v_SR_TallybookDetail");
        k.numberColumn = QStringLiteral("PanDianDH");
        k.typeColumn = QStringLiteral("PanDianLB");
        k.typeNameColumn = QStringLiteral("PanDianLBMC");
        k.personColumn = QStringLiteral("PanDianR");
        k.personTimeColumn = QStringLiteral("PanDianRQ");
        k.stateList = 13;
        k.peekCategory = 7;
        k.takeCategory = 8;
        k.approvalProcedure = QStringLiteral("sp_SR_TestBillCheck");
        k.reportTemplate = QStringLiteral("商品盘点单.fr3");
        k.searchError = QStringLiteral("查询盘点单据信息出错！\r错误原因：");
        k.loadError = QStringLiteral("取盘点单据信息出错！\r错误原因：");
        k.saveError = QStringLiteral("保存盘点单据信息出错！\r错误原因：");
        return k;
    }

    static TBillLineColumns testColumns()
    {
        using C = TBillLineColumn;
        // Of the three flags at the end, only ShiJiShu has the middle one set; it is also the
        // field QuantityField() returns.
        return {
            {QStringLiteral("PanDianDH"), QStringLiteral("单号"), C::Text, 13, 0, false, false, false},
            {QStringLiteral("MingXiXL"), QStringLiteral("序号"), C::Integer, 0, 0, false, false, false},
            {QStringLiteral("ShangPinBM"), QStringLiteral("商品编码"), C::Text, 10, 0, false, false, true},
            {QStringLiteral("ShangPinMC"), QStringLiteral("商品名称"), C::Text, 50, 0, false, false, true},
            {QStringLiteral("DanWei"), QStringLiteral("单位"), C::Text, 10, 0, false, false, true},
            {QStringLiteral("LingShouDJ"), QStringLiteral("零售价"), C::Decimal, 0, 4, false, false, true},
            {QStringLiteral("ShiJiShu"), QStringLiteral("实际数"), C::Decimal, 0, 2, false, true, true},
        };
    }

    explicit TfrmTestBill(QWidget *parent = nullptr) : TfrmBillBase(testKind(), testColumns(), parent) {}

    // Hooks that record what the base asked.
    std::function<void(db::Connection &)> ownWrites;
    int approvalQuestions = 0;

protected:
    // Needs SysData to be connected. An empty result means success; the first list that fails ends
    // the loading, and its own text is put before the error.
    QString LoadHeaderCombos() override
    {
        QString error;
        SysData->FillCombo(cboStoreRoom,
                           "select KuFangBM, KuFangMC from SR_Sys_StoreRoom where QiYongBZ = 1 and ZhuXiaoBZ = 0 ",
                           "KuFangBM", "KuFangMC", false, "", error);
        if (!error.isEmpty())
            return QStringLiteral("加载盘点库位列表出错！\r错误原因：") + error;
        SysData->FillCombo(cboBillType,
                           "select DaiMaBM, DaiMaMC from SR_Sys_PubCode where ShangJiBM = 12 and ZhuXiaoBZ =0 ",
                           "DaiMaBM", "DaiMaMC", false, "", error);
        if (!error.isEmpty())
            return QStringLiteral("加载盘点类别列表出错！\r错误原因：") + error;
        SysData->FillCombo(cboPerson, "select YongHuBM, YongHuXM from v_SR_Sys_User where ZhuXiaoBZ = 0 ",
                           "YongHuBM", "YongHuXM", false, "", error);
        if (!error.isEmpty())
            return QStringLiteral("加载盘点人列表出错！\r错误原因：") + error;
        return {};
    }

    QString CheckLine(int row) override
    {
        // Only a missing count is refused. Zero passes, since a stock-take can find nothing on the
        // shelf.
        if (QryBillDetail->value(row, "ShiJiShu").isNull())
            return QStringLiteral("实际数不能为空！");
        return {};
    }

    void FillChosenGoods(int row, const db::Dataset &chosen) override
    {
        // The line keeps the scaled integer that stored() gives, not the money object.
        QryBillDetail->setValue(row, "LingShouDJ", QVariant::fromValue(chosen.asMoney("LingShouDJ").stored()));
    }

    QString QuantityField() const override { return QStringLiteral("ShiJiShu"); }

    void SaveOwnWrites(db::Connection &conn) override
    {
        // Calling an empty std::function throws, so it is tested first. An exception thrown by the
        // test's own function is not caught here and reaches the base, which lets a test make a
        // save fail halfway.
        if (ownWrites)
            ownWrites(conn);
    }

    bool AskApprovalQuestions() override
    {
        // The count goes up on each request, and the answer is yes, so the approval goes on
        // without a box.
        ++approvalQuestions;
        return true;
    }
};

} // namespace stock::testing
