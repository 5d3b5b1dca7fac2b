#pragma once
#include "FrontDeskFixture.h"
#include "TfrmOrderDish.h"
#include <memory>

namespace tillora {

class DataGrid;
class TfrmInput;

// The demo venue logged on as cashier 000001 王丽, with the open bill kBill,
// and a sales screen on it.
class OrderDishFixture : public FrontDeskFixture {
protected:
    static inline const QString kBill = QStringLiteral("202405010000001");

    void SetUp() override;
    void TearDown() override;

    // Creates the screen on kBill and shows it as the active window.
    TfrmOrderDish &openScreen();

    // The last message box shown is this one.
    void expectLastBox(const QString &caption, const QString &text, ui::Icon icon = ui::Icon::Error);

    // The bill's lines as (菜品代码, 数量, 单价, 金额), in line order.
    QList<QVariantList> lines();
    int lineCount();
    bool billExists();

    // Picks an item the way a cashier does: its code into the code box and Enter.
    void chooseItem(const QString &code);
    // Picks an item and presses the add button; goods get count from the quantity dialog.
    void addItem(const QString &code, int count = 1);
    // Answers the next quantity dialog: count typed in and OK, or cancel when count is 0.
    void answerQuantity(int count);
    // Types text into a box key by key.
    void typeText(QWidget *box, const QString &text);
    // Empties a box, types text into it and presses Enter there.
    void typeAndEnter(QWidget *box, const QString &text);
    // Clicks and double-clicks a row of a grid as a mouse does.
    static void clickRow(DataGrid *grid, int row);
    static void doubleClickRow(DataGrid *grid, int row);
    // Stock of an item in the front desk's warehouse (decimal text), or no stock row at all.
    void setStock(const QString &code, const QString &quantity);
    void removeStock(const QString &code);
    // An item of a category of statistic class classCode, price 单价1.
    void addCatalogueItem(const QString &code, const QString &name, const QString &classCode, double price,
                          bool discountable);

    std::unique_ptr<TfrmOrderDish> form;
};

} // namespace tillora
