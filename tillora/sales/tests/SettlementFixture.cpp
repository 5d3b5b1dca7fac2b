/*
 * Prepares the sales screen for settlement tests and acts as the cashier through real widget
 * events, so the screen's own handlers run. The set-up builds on the order fixture and then sets
 * the rights and options for typed card numbers. Cards, classes and set menus are written straight
 * into the tables, and the results are read back from there, with money converted between units
 * and stored values on the way.
 */
#include "SettlementFixture.h"
#include "NumericEdit.h"
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace tillora {

void SettlementFixture::SetUp()
{
    OrderDishFixture::SetUp();
    // A skip or fatal failure in the base set-up only returns from that function. Without this
    // check the lines below would use a data module that may not have been opened.
    if (IsSkipped() || HasFatalFailure())
        return;
    TDModTestAccess::rights(*dm).CanInputCardNo = true;
    TDModTestAccess::options(*dm).SysOpt_CanUsedReader = false;
    TDModTestAccess::options(*dm).SysOpt_CanPrintPayAcc = false;
}

void SettlementFixture::addSetMenus()
{
    addCatalogueItem("0601", "套餐A", "01", 100, true);
    addCatalogueItem("0602", "套餐B", "01", 50, false);
}

// The set menus go into the catalogue before the screen opens, because the screen comes up with
// its item list already loaded.
void SettlementFixture::openOnSetMenus()
{
    addSetMenus();
    openScreen();
    addItem("0601");
    addItem("0602");
}

void SettlementFixture::click(QCheckBox *box)
{
    box->click();
}

void SettlementFixture::useCard(const QString &cardNo)
{
    // A click toggles the box, so clicking one that is already ticked would untick it. The number
    // box starts out disabled, so the tick must come before the typing.
    if (!form->CheckBox2->isChecked())
        click(form->CheckBox2);
    form->Edit3->clear();
    QTest::keyClicks(form->Edit3, cardNo);
}

void SettlementFixture::typeAmount(NumericEdit *box, const QString &text)
{
    // With everything selected, the first key replaces the old amount. An empty text types nothing
    // and leaves the old amount in place.
    box->selectAll();
    QTest::keyClicks(box, text);
}

void SettlementFixture::pressSettle()
{
    form->ToolButton1->click();
}

void SettlementFixture::addCard(const QString &cardNo, const QString &classCode, double balance, bool discount,
                                int rate, const QString &name, int state, int validDays)
{
    // The expiry date is counted from today, so the tests do not age. A negative validDays gives a
    // card that has already expired.
    exec("insert into T_会员卡信息 (会员卡编号, 类别代码, 截止日期, 余额, 启用允许打折, 折扣率, 状态代码, 积分) "
         "values (?, ?, ?, ?, ?, ?, ?, 0)",
         {cardNo, classCode, QDate::currentDate().addDays(validDays).toString("yyyy-MM-dd"), amount(balance), discount ? 1 : 0,
          rate, state});
    if (!name.isEmpty())
        exec("insert into T_会员档案 (会员卡编号, 姓名) values (?, ?)", {cardNo, name});
}

void SettlementFixture::addCardClass(const QString &classCode, const QString &kind, const QString &service)
{
    // The kind is stored both as the class name and as the card type. An empty service becomes
    // NULL rather than an empty string.
    exec("insert into T_会员卡分类 (类别代码, 类别名称, 会员卡类型, 服务代码) values (?, ?, ?, ?)",
         {classCode, kind, kind, service.isEmpty() ? QVariant() : QVariant(service)});
}

int SettlementFixture::billState()
{
    const QVariant state = scalar("select 帐单状态代码 from T_帐单库 where 帐单号 = ?", {kBill});
    return state.isValid() ? state.toInt() : -1;
}

QList<QVariantList> SettlementFixture::payments()
{
    QList<QVariantList> result;
    const int count = scalar("select count(*) from T_帐单付款方式明细 where 帐单号 = ?", {kBill}).toInt();
    for (int i = 0; i < count; ++i) {
        QVariantList row;
        // scalar() yields a single value, so each cell has its own query, with ordering by ID and
        // offset i keeping both cells on the same payment. The column name is put into the text
        // because SQL placeholders can stand only for values.
        for (const char *column : {"付款方式名称", "付款金额"})
            row << scalar(QString("select %1 from T_帐单付款方式明细 where 帐单号 = ? order by ID limit 1 offset ?")
                              .arg(QString::fromUtf8(column)),
                          {kBill, i});
        row[1] = units(row[1]); // the amount in units
        result << row;
    }
    return result;
}

double SettlementFixture::cardBalance(const QString &cardNo)
{
    return units(scalar("select 余额 from T_会员卡信息 where 会员卡编号 = ?", {cardNo})).toDouble();
}

} // namespace tillora
