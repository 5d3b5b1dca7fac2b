#pragma once
#include "stock/ShareUnit.h"
#include <QString>
#include <QVariant>
#include <optional>

// The rules of the stock-in bills as plain functions: which warehouse kind
// may use which stock-in type, where a type's lines come from, and the
// checks a line passes when it is posted. Nothing here touches the database.
namespace stock::receivebook {

// Warehouse kinds (KuFangLB).
inline constexpr int kMainWarehouse = 0;
inline constexpr int kSalesWarehouse = 1;

// The loader's refusal of a type in a warehouse kind (empty: allowed). A sales
// warehouse opens the return type browse-only: permissionMode becomes 3.
QString LoaderRefusal(int warehouseKind, int billType, int &permissionMode);

// The direct stock-in of a sales warehouse takes any quantity and cost.
bool AnyQuantityAllowed(int warehouseKind, int billType);

// Where the lines of a type come from.
enum class TSourceKind { None, Purchase, Requisition, Transfer, Return };

// A source document kind with its picker and its messages (%1 the number).
struct TImportSource {
    TSourceKind kind = TSourceKind::None;
    QString caption;   // picker caption, "调拨单选择"
    QString keyLabel;  // "调拨单号"
    QString keyField;  // CaiGouDH or ChuKuDH
    int exportType = -1; // ChuKuLB of a stock-out source
    TGridColumns columns;
    QString missing;   // "调拨单【%1】不存在！"
    QString consumed;  // "调拨单【%1】已经入库！"
    QString rereadFailure; // import: "导入调拨单信息出错！\r错误原因："
    QString checkFailure;  // save: "判断调拨单据有效性出错！\r错误原因："
    QString noLines;       // "调拨单【%1】明细信息不存在！"
    QString copyFailure;   // "导入调拨单明细信息出错！\r错误原因："
};

// The source of a type in a warehouse kind; kind None when the type has none
// there (type 0, or a pair the loader refuses).
TImportSource SourceOf(int warehouseKind, int billType);

// The counterpart list of the header by warehouse kind and type.
struct TCounterpartList {
    enum Rows { NoRows, Suppliers, MainWarehouses, SalesWarehouses, Cleared };
    Rows rows = NoRows;
    bool otherThanOwn = false; // warehouses other than the own one
    QString label;             // lblCkkw caption; empty: unchanged
    QString failure;           // "加载供应商列表出错！\r错误原因："
    QString emptyCheck;        // save check of an empty counterpart: "供应商不能为空！"; empty: none
};
// Nothing for a warehouse kind other than 0 and 1 ("库房类别无效！").
std::optional<TCounterpartList> CounterpartOf(int warehouseKind, int billType);

// The column Enter moves to after the goods (empty: the focus stays).
QString EntryColumn(const TStoreRoom &warehouse);

// One line as the posting checks read it (stock decimals in ten-thousandths).
struct TImportLine {
    QString code, name;
    QVariant price;    // LingShouDJ, NULL when empty
    QString expiry;    // XiaoQi as typed
    QVariant quantity; // ShuLiang, NULL when empty
};

// The posting checks of a line in order; on a refusal the message and the
// column it names. expiry is rewritten as 'yyyy-MM-dd' when it reads.
struct TPostRefusal {
    QString text;
    QString column;
};
std::optional<TPostRefusal> PostingCheck(TImportLine &line, const TStoreRoom &warehouse, int billType);

// A typed expiry as 'yyyy-MM-dd' (date, or date and time; the time dropped);
// nothing when the text does not read.
std::optional<QString> ExpiryText(const QString &typed);

} // namespace stock::receivebook
