#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

// Rules of the stock-out bills, as plain functions: the window applies them
// while the operator works, the approval procedure re-checks the stock.
namespace stock::issuebook {

// Stock-out types (ChuKuLB).
enum TExportType { kRequisition = 0, kTransfer = 1, kCodeListIssue = 2, kSalesIssue = 3, kLoss = 4, kReturn = 5 };

// Loss and return bills carry batch lines, the others plain lines.
inline bool HasBatchLines(int type) { return type == kLoss || type == kReturn; }

// The loaders' checks for a warehouse of kind (KuFangLB) and a type: the
// refusal text, or empty; a sales issue of a sales warehouse turns
// permissionMode into 3 (browse only).
QString LoaderRefusal(int kind, int type, int &permissionMode);

// The refusal of a bill without the counterpart its warehouse kind and type need; empty when none.
QString CounterpartRefusal(int kind, int type, bool hasCounterpart);

// Whether a bill of this kind and type names a counterpart (RuKuDW).
bool TakesCounterpart(int kind, int type);

// The refusal for issuing quantity of a goods (of batch, empty without
// batches) against the stock read (nullopt: no stock row); empty when the
// stock covers it. Quantities in ten-thousandths.
QString StockShortfall(const QString &name, const QString &batch, const QString &unit, qint64 quantity,
                       std::optional<qint64> stock);

// The refusal of a return from a sales warehouse whose quantity is no
// multiple of the package (both taken as whole numbers); empty when it is one.
// Throws std::domain_error for a package of 0.
QString PackageRefusal(const QString &name, qint64 quantity, qint64 package);

// The numbers (MingXiXL, PiCiXL) batch lines are saved with, from their goods
// and batches in line order: a line continues the nearest line above it of
// the same goods and another batch, else it opens the next goods number.
QList<std::pair<int, int>> BatchLineNumbers(const QList<std::pair<QString, QString>> &goodsAndBatches);

} // namespace stock::issuebook
