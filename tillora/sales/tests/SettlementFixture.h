#pragma once
#include "OrderDishFixture.h"

class QCheckBox;

namespace tillora {

class NumericEdit;

// The sales screen of the demo venue, for the settlement side: the cashier
// may type card numbers, the reader switch is off, and the helpers act as the
// cashier does (clicks on tick boxes, typing, " 落单 ").
class SettlementFixture : public OrderDishFixture {
protected:
    void SetUp() override;

    // Set menus of the catalogue: 0601 套餐A 100 (discountable) and 0602 套餐B 50 (not).
    void addSetMenus();
    // The screen on a bill of both set menus: total 150, 100 of it discountable.
    void openOnSetMenus();

    // A click on a tick box (runs its handler as a mouse click does).
    static void click(QCheckBox *box);
    // Ticks the card box and types the number into the card number box.
    void useCard(const QString &cardNo);
    // Replaces an amount box's text by typing.
    void typeAmount(NumericEdit *box, const QString &text);
    // Presses " 落单 ".
    void pressSettle();

    // A member card of class classCode with its member (no member row when name is empty);
    // valid until today + validDays.
    void addCard(const QString &cardNo, const QString &classCode, double balance, bool discount, int rate,
                 const QString &name = QStringLiteral("赵六"), int state = 0, int validDays = 30);
    // A class of the given kind; service for count and time cards.
    void addCardClass(const QString &classCode, const QString &kind, const QString &service = {});

    // 帐单状态代码 of kBill (-1 when the row is gone).
    int billState();
    // The bill's payments as (付款方式名称, 付款金额), in order.
    QList<QVariantList> payments();
    double cardBalance(const QString &cardNo);
};

} // namespace tillora
