/*
 * Sets up a database with one settled bill and builds the sales receipt form from it. Tests first
 * add lines and a card, then call salesForm(), which loads the bill into the data module and
 * creates the form on top. Rows added after that call are not in the loaded data.
 */
#pragma once
#include "FrontDeskFixture.h"
#include "ReceiptPrinting.h"
#include "TfrmQRAccountUnit.h"
#include "print/testing/RecordingPrinter.h"

namespace tillora {

// A front desk database with the business parameters, two card classes and a
// settled bill 202403090000042 of cashier 000001; lines and card are added per test.
class ReceiptFixture : public FrontDeskFixture {
protected:
    static constexpr const char *kBill = "202403090000042";

    void SetUp() override
    {
        FrontDeskFixture::SetUp();
        // The base set-up may have skipped or failed, and the statements below need its database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptied first so that the rows inserted below are the only ones, which also lets later
        // updates do without a where clause.
        for (const char *table : {"T_经营参数", "T_会员卡分类", "T_会员卡信息", "T_帐单库", "T_消费明细库", "T_历史消费明细库"})
            exec(QString("delete from %1").arg(QString::fromUtf8(table)));
        exec("insert into T_经营参数 (单位名称, 主标题, 副标题, 脚注, 启用打印存根联, 启用打印充值存根联) "
             "values ('星光酒吧', '星光酒吧', '消费小票', '谢谢惠顾', 0, 0)");
        exec("insert into T_会员卡分类 (类别代码, 类别名称, 会员卡类型) values "
             "('01', '金卡', '储值卡'), ('02', '次卡', '计次卡'), ('03', '折扣卡', '折扣卡')");
        // Amounts are in ten-thousandths: 1235000 due (123.50) less 125000 discount (12.50) leaves
        // 1110000 received (111.00).
        exec("insert into T_帐单库 (帐单号, 查询日期, 收银员代码, 结算时间, 实收折扣率, 折扣金额, 应收金额, "
             "实收金额, 付款方式, 帐单状态代码, 会员卡编号) values (?, '2024-03-09', '000001', "
             "'2024-03-09 21:15:08', 90, 125000, 1235000, 1110000, '现金', 1, NULL)",
             {QString(kBill)});
        openDataModule();
    }

    // The bill's totals are not adjusted, so they need not match the sum of the lines.
    void addLine(const QString &code, const QString &name, double price, int quantity)
    {
        exec("insert into T_消费明细库 (帐单号, 菜品代码, 菜品名称, 单价, 数量, 金额) values (?, ?, ?, ?, ?, ?)",
             {QString(kBill), code, name, amount(price), quantity, amount(price * quantity)});
    }

    void addCard(const QString &cardNo, const QString &classCode, double balance, int points)
    {
        exec("insert into T_会员卡信息 (会员卡编号, 类别代码, 余额, 积分) values (?, ?, ?, ?)",
             {cardNo, classCode, amount(balance), points});
    }

    // Updates every bill, which is fine while the table holds just one. The number is stored as
    // given, blanks included.
    void billOnCard(const QString &cardNo) { exec("update T_帐单库 set 会员卡编号 = ?", {cardNo}); }

    // Fills the two data sets as the settlement does and creates the form.
    std::unique_ptr<TfrmQRAccountUnit> salesForm()
    {
        // Both data sets belong to dm and are refilled by each call, so lay out one form before
        // asking for the next.
        dm->FillBillHeader(kBill);
        dm->FillBillLines(kBill, BillTables::Today);
        return std::make_unique<TfrmQRAccountUnit>(*dm, nullptr);
    }

    print::testing::RecordingPrinter printer;
};

} // namespace tillora
