#pragma once
#include "TDMod.h"
#include <QString>
#include <memory>

// An embedded database file on disk whose catalogue holds `items` active items
// (codes 0000 to FFFF in hexadecimal, names in Chinese with their pinyin
// initials, prices in ten-thousandths) in four categories, and the open bill
// kBill, with a front desk data module open on it.
class ItemCatalogueDatabase {
public:
    static inline const QString kBill = QStringLiteral("202405010000001");

    ItemCatalogueDatabase(const QString &folder, int items);

    tillora::TDMod &dataModule() { return *m_dm; }
    QString file() const { return m_file; }

private:
    QString m_file;
    std::unique_ptr<tillora::TDMod> m_dm;
};
