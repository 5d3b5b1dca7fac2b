#pragma once
#include <QList>
#include <QString>

namespace stock {

// What sets one kind of stock bill apart in the common bill behaviour: its
// tables and views, columns, code lists, number series, approval procedure,
// template and messages. Each bill window hands its own to TfrmBillBase.
struct TBillKind {
    QString caption;        // window caption, e.g. "商品盘点"
    QString headerTable;    // SR_Tallybook
    QString listView;       // v_SR_Tallybook
    QString lineTable;      // SR_TallybookDetail
    QString linePrintView;  // v_SR_TallybookDetail
    QString numberColumn;   // PanDianDH
    QString typeColumn;     // PanDianLB
    QString typeNameColumn; // PanDianLBMC (list view)
    QString personColumn;   // PanDianR
    QString personTimeColumn; // PanDianRQ
    int stateList = 0;      // ShangJiBM of the state list in SR_Sys_PubCode
    int peekCategory = 0;   // GetSerialNo category at New
    int takeCategory = 0;   // GetSerialNo category at Save
    QString approvalProcedure; // sp_SR_TallybookCheck
    QString reportTemplate;    // "商品盘点单.fr3"
    QString searchError;    // "查询盘点单据信息出错！\r错误原因："
    QString loadError;      // "取盘点单据信息出错！\r错误原因："
    QString saveError;      // "保存盘点单据信息出错！\r错误原因："
    // States in which a bill counts as approved (stock-out: 2 and 3).
    QList<int> approvedStates{2};
};

// One column of the line table as the detail grid shows and edits it.
struct TBillLineColumn {
    enum Kind { Text, Decimal, Integer };
    enum class Footer { None, Text, Sum };

    QString field;
    QString title;
    Kind kind = Text;
    int maxLength = 0;       // Text: characters the column holds (0: no limit)
    int places = 4;          // Decimal: decimals the operator may type (0..4)
    bool allowNegative = false; // Decimal, Integer
    bool editable = false;   // typed into by the operator in new and modify mode
    bool visible = true;
    int width = 80;          // pixels
    bool calculated = false; // computed by TBillLines::onCalcField, not a column of the line table
    Footer footer = Footer::None; // the grid's footer row under the column
    QString footerText{};         // Footer::Text: "合    计:"
    int shownPlaces = -1;         // Decimal: decimals always shown ("3.00"); -1: the shortest form
    bool centred = false;         // shown centred (else text left, numbers right)
    // Decimal, Integer: the column's own refusals of a typed text that is no
    // number it takes ("输入的数量无效！") and of a negative one ("数量不能小于等于零！");
    // empty: the generic texts naming the title.
    QString invalidText{};
    QString negativeText{};
};
using TBillLineColumns = QList<TBillLineColumn>;

// One column of the bill list: the list view's field, its title and width in pixels.
struct TBillListColumn {
    QString field;
    QString title;
    int width = 80;
    bool centred = false;
};

} // namespace stock
