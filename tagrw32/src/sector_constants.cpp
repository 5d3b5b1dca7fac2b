#include "sector_constants.h"

#include <array>

namespace tagrw32 {

namespace {

using SectorTable = std::array<std::array<uint8_t, 6>, 16>;

// First table: six bytes equal to the sector number; second table: the sector
// number with the high bit set.
constexpr SectorTable make_table(uint8_t base)
{
    SectorTable table{};
    for (uint8_t sector = 0; sector < table.size(); ++sector)
        table[sector].fill(static_cast<uint8_t>(base | sector));
    return table;
}

constexpr std::array<SectorTable, 2> kTables = {make_table(0x00), make_table(0x80)};

}  // namespace

const uint8_t *sector_constant(uint32_t table, uint8_t sector)
{
    if (table >= kTables.size() || sector >= kTables[table].size())
        return nullptr;
    return kTables[table][sector].data();
}

}  // namespace tagrw32
