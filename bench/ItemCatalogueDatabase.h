#pragma once
#include "TDMod.h"
#include <QString>
#include <memory>

// A database whose catalogue holds `items` active items (codes 0000 to FFFF in
// hexadecimal, names in Chinese with their pinyin initials, prices in
// ten-thousandths) in four categories, and the open bill kBill, with a front
// desk data module (program folder `folder`) open on it; the same rows on
// either engine.
class ItemCatalogueDatabase {
public:
    static inline const QString kBill = QStringLiteral("202405010000001");

    // Fills the empty database the connection string names. Throws
    // std::invalid_argument (too many items) or db::DbError.
    ItemCatalogueDatabase(const QString &folder, const QString &connectionString, int items);

    tillora::TDMod &dataModule() { return *m_dm; }

private:
    std::unique_ptr<tillora::TDMod> m_dm;
};
