/*
 * Decides what a stock-in bill may do from the warehouse's settings and the bill type: whether it
 * can be opened, which source document and counterpart list it uses, where line entry starts and
 * whether a line can be posted. The functions work from their arguments alone and touch neither
 * the database nor the form. Refusals come back as text for the caller to show, and PostingCheck
 * adds the column to return to. SourceOf prepares its messages with a %1 that the caller later
 * fills with the document number. LoaderRefusal and PostingCheck also change an argument passed by
 * reference.
 */
#include "stock/receivebook/ImportRules.h"
#include <QDateTime>
#include <limits>

namespace stock::receivebook {

// An empty text means the bill may be opened. The type range is tested first, so the later tests
// deal with types 0 to 4 only.
QString LoaderRefusal(int warehouseKind, int billType, int &permissionMode)
{
    if (billType < 0 || billType > 4)
        return QStringLiteral("参数错误：入库类别无效！");
    if (warehouseKind == kMainWarehouse && billType == 2)
        return QStringLiteral("当前库位无领用入库功能!");
    if (warehouseKind == kSalesWarehouse) {
        if (billType == 1)
            return QStringLiteral("当前库位无采购入库功能！");
        if (billType == 4) {
            // For this combination modes 1 and 2 are refused and any other mode is replaced by 3,
            // so the caller has to use permissionMode as it stands after the call.
            if (permissionMode == 1 || permissionMode == 2)
                return QStringLiteral("当前库位无退货入库开单、审核功能！");
            permissionMode = 3;
        }
    }
    return {};
}

// Exempts direct bills of a sales warehouse from the rule that quantities must be positive. The
// cost check in line entry uses the same exemption.
bool AnyQuantityAllowed(int warehouseKind, int billType)
{
    return warehouseKind == kSalesWarehouse && billType == 0;
}

namespace {

// A stock-out source by its words: the document's name in the messages,
// its name in the copy messages, the picker's titles.
struct ExportSourceWords {
    TSourceKind kind;
    // Compared with ChuKuLB when the picker lists the documents.
    int exportType;
    const char16_t *word;      // 调拨单
    const char16_t *lineWord;  // 调拨单 (领用单 for a requisition)
    const char16_t *checkWord; // 调拨单据
    const char16_t *keyTitle, *placeTitle, *personTitle, *dateTitle;
};

// TSourceKind::None has no row here, which is how SourceOf ends with an empty source for a bill
// type that copies nothing.
constexpr ExportSourceWords kExportSources[] = {
    {TSourceKind::Requisition, 0, u"出库单", u"领用单", u"出库单", u"出库单号", u"出库库位", u"出库人", u"出库日期"},
    {TSourceKind::Transfer, 1, u"调拨单", u"调拨单", u"调拨单据", u"调拨单号", u"出库库位", u"出库人", u"出库日期"},
    {TSourceKind::Return, 5, u"退货单", u"退货单", u"退货单", u"退货单号", u"退货库位", u"退货人", u"退货日期"},
};

// The key column has to stay first, because sourceFrom takes the picker's key label from the first
// column.
TGridColumns sourceColumns(const QString &key, const QString &keyTitle, const QString &name, const QString &nameTitle,
                           const QString &person, const QString &personTitle, const QString &date,
                           const QString &dateTitle)
{
    return {{key, keyTitle, 0, 80},
            {name, nameTitle, 0, 90},
            {person, personTitle, 2, 80},
            {date, dateTitle, 2, 120},
            {QStringLiteral("ShuoMing"), QStringLiteral("说明"), 0, 145}};
}

// Builds the messages by joining words, leaving %1 in place. With the word 调拨单 the missing text
// becomes 调拨单【%1】不存在！, and the number is put in when the message is needed.
TImportSource sourceFrom(TSourceKind kind, int exportType, const QString &keyField, const QString &word,
                         const QString &consumedWord, const QString &lineWord, const QString &checkWord,
                         const TGridColumns &columns)
{
    TImportSource s;
    s.kind = kind;
    s.caption = word + QStringLiteral("选择");
    s.keyLabel = columns.first().Title;
    s.keyField = keyField;
    s.exportType = exportType;
    s.columns = columns;
    s.missing = word + QStringLiteral("【%1】不存在！");
    s.consumed = word + consumedWord;
    s.rereadFailure = QStringLiteral("导入") + word + QStringLiteral("信息出错！\r错误原因：");
    s.checkFailure = QStringLiteral("判断") + checkWord + QStringLiteral("有效性出错！\r错误原因：");
    s.noLines = lineWord + QStringLiteral("【%1】明细信息不存在！");
    s.copyFailure = QStringLiteral("导入") + lineWord + QStringLiteral("明细信息出错！\r错误原因：");
    return s;
}

} // namespace

TImportSource SourceOf(int warehouseKind, int billType)
{
    const bool main = warehouseKind == kMainWarehouse;
    const bool sales = warehouseKind == kSalesWarehouse;
    // Purchase plans come from other tables than stock-outs, so they are handled before the table
    // search. The export type -1 is not used for them.
    if (main && billType == 1)
        return sourceFrom(TSourceKind::Purchase, -1, QStringLiteral("CaiGouDH"), QStringLiteral("采购单"),
                          QStringLiteral("【%1】已经执行！"), QStringLiteral("采购单"), QStringLiteral("采购单据"),
                          sourceColumns(QStringLiteral("CaiGouDH"), QStringLiteral("采购单号"), QStringLiteral("GongYingSMC"),
                                        QStringLiteral("供应商"), QStringLiteral("CaiGouRMC"), QStringLiteral("采购人"),
                                        QStringLiteral("CaiGouRQ"), QStringLiteral("采购日期")));
    TSourceKind kind = TSourceKind::None;
    if (sales && billType == 2)
        kind = TSourceKind::Requisition;
    else if ((main || sales) && billType == 3)
        kind = TSourceKind::Transfer;
    else if (main && billType == 4)
        kind = TSourceKind::Return;
    for (const ExportSourceWords &w : kExportSources) {
        if (w.kind != kind)
            continue;
        const QString key = QStringLiteral("ChuKuDH");
        return sourceFrom(kind, w.exportType, key, QString::fromUtf16(w.word), QStringLiteral("【%1】已经入库！"),
                          QString::fromUtf16(w.lineWord), QString::fromUtf16(w.checkWord),
                          sourceColumns(key, QString::fromUtf16(w.keyTitle), QStringLiteral("KuFangMC"),
                                        QString::fromUtf16(w.placeTitle), QStringLiteral("ChuKuRMC"),
                                        QString::fromUtf16(w.personTitle), QStringLiteral("ChuKuRQ"),
                                        QString::fromUtf16(w.dateTitle)));
    }
    return {};
}

// No value means an unknown warehouse kind, whereas a default list means a known kind whose bill
// type has no counterpart to choose.
std::optional<TCounterpartList> CounterpartOf(int warehouseKind, int billType)
{
    using L = TCounterpartList;
    const QString warehouses = QStringLiteral("加载出库库位列表出错！\r错误原因：");
    if (warehouseKind == kMainWarehouse) {
        switch (billType) {
        case 0:
        case 1:
            return L{L::Suppliers, false, QStringLiteral("供 应 商"), QStringLiteral("加载供应商列表出错！\r错误原因："),
                     QStringLiteral("供应商不能为空！")};
        case 3:
            return L{L::MainWarehouses, true, QStringLiteral("出库库位"), warehouses, QStringLiteral("出库库位不能为空！")};
        case 4:
            return L{L::SalesWarehouses, false, QStringLiteral("退货库位"),
                     QStringLiteral("加载退货库位列表出错！\r错误原因："), QStringLiteral("退货库位不能为空！")};
        default:
            return L{};
        }
    }
    if (warehouseKind == kSalesWarehouse) {
        switch (billType) {
        case 2:
            return L{L::MainWarehouses, false, QStringLiteral("出库库位"), warehouses, QStringLiteral("出库库位不能为空！")};
        case 3:
            return L{L::SalesWarehouses, true, QStringLiteral("出库库位"), warehouses, QStringLiteral("出库库位不能为空！")};
        case 4:
            return L{L::Cleared, false, QStringLiteral("退货单位"), QString(), QString()};
        default:
            return L{};
        }
    }
    return std::nullopt;
}

// Names the column that follows the goods in line entry. Batches take precedence: with ChuKuFS set
// the answer is PiHao whatever JiJiaFS says. An empty result leaves the choice to the caller.
QString EntryColumn(const TStoreRoom &warehouse)
{
    if (warehouse.ChuKuFS != 0)
        return QStringLiteral("PiHao");
    if (warehouse.JiJiaFS == 0)
        return warehouse.KuFangLB == kSalesWarehouse ? QStringLiteral("ShuLiang") : QStringLiteral("RuKuCBDJ");
    if (warehouse.JiJiaFS == 1)
        return QStringLiteral("RuKuCBDJ");
    return {};
}

// Reads a typed date in several forms and returns it as yyyy-MM-dd, dropping a time of day. Both
// 20240305 and 2024/3/5 7:30:00 give 2024-03-05. Blank text gives no value, so callers that allow
// a blank expiry must test for it first.
std::optional<QString> ExpiryText(const QString &typed)
{
    const QString text = typed.trimmed();
    for (const char *format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyyMMdd"}) {
        const QDate date = QDate::fromString(text, QString::fromLatin1(format));
        if (date.isValid())
            return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:mm:ss", "yyyy-MM-dd HH:mm", "yyyy/M/d H:mm:ss"}) {
        const QDateTime at = QDateTime::fromString(text, QString::fromLatin1(format));
        if (at.isValid())
            return at.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    return std::nullopt;
}

// The tests run in a fixed order and the first failure is returned. On success the expiry in line
// has been rewritten to its standard form.
std::optional<TPostRefusal> PostingCheck(TImportLine &line, const TStoreRoom &warehouse, int billType)
{
    const QString code = QStringLiteral("ShangPinBM");
    const QString quantity = QStringLiteral("ShuLiang");
    if (line.code.trimmed().isEmpty())
        return TPostRefusal{QStringLiteral("请先选择有效的商品信息！"), code};
    if (line.name.trimmed().isEmpty())
        return TPostRefusal{QStringLiteral("商品名称不能为空！"), code};
    if (line.price.isNull())
        return TPostRefusal{QStringLiteral("零售价不能为空！"), QStringLiteral("LingShouDJ")};
    // A blank expiry passes here; it is expiryStep that insists on one during entry.
    if (warehouse.ChuKuFS != 0 && !line.expiry.trimmed().isEmpty()) {
        const auto expiry = ExpiryText(line.expiry);
        if (!expiry)
            return TPostRefusal{QStringLiteral("输入的有效期无效！"), QStringLiteral("XiaoQi")};
        line.expiry = *expiry;
    }
    if (line.quantity.isNull())
        return TPostRefusal{QStringLiteral("数量不能为空！"), quantity};
    // The quantity is scaled by 10000 and must be whole: 30000 is 3 and passes, 25000 is 2.5 and
    // is refused for its remainder of 5000. The whole number must also fit 32 bits. Null was
    // refused above, since it would read as 0 here.
    const qint64 stored = line.quantity.toLongLong();
    if (stored % 10000 != 0 || stored / 10000 > std::numeric_limits<qint32>::max()
        || stored / 10000 < std::numeric_limits<qint32>::min())
        return TPostRefusal{QStringLiteral("输入的数量无效！"), quantity};
    if (stored <= 0 && !AnyQuantityAllowed(warehouse.KuFangLB, billType))
        return TPostRefusal{QStringLiteral("数量不能小于等于零！"), quantity};
    return std::nullopt;
}

} // namespace stock::receivebook
