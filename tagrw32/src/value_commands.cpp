// Value blocks (Mifare Classic and Light) and the sector trailer.
#include "byte_order.h"
#include "command_exchange.h"
#include "mifare_commands.h"
#include "tagrw32.h"
#include "value_block.h"

#include <cstring>

using namespace tagrw32;
using namespace tagrw32::mifare;

namespace {

constexpr uint8_t kLightValueBlock = 4;

int16_t block_value_command(int32_t icdev, uint8_t command, uint8_t adr, uint32_t value)
{
    // Five bytes go out, the address and then the value with its low byte first: address 4 and
    // value 0x0102 give 04 02 01 00 00.
    uint8_t request[5] = {adr};
    put_le32(request + 1, value);
    return exchange(icdev, command, request);
}

// Reads the stored value, refuses what the card cannot hold, lets the reader
// change its value register and stores the register back.
int16_t change_value(int32_t icdev, uint8_t adr, uint32_t value, bool increment)
{
    uint32_t stored = 0;
    // Every failure of rf_readval, a block not in value format included, is reported as
    // RF_ERR_VALUE_READ.
    if (rf_readval(icdev, adr, &stored) != RF_OK)
        return RF_ERR_VALUE_READ;
    // All ones is refused as a sum just as rf_initval refuses it as a starting value: 0xFFFFFFF0
    // plus 0x0F is rejected.
    if (increment && static_cast<uint32_t>(stored + value) == kAllOnes)
        return RF_ERR_VALUE_MAX;
    // Taking 5 from a stored 5 is allowed and leaves 0; taking 6 is refused before the change
    // command is sent.
    if (!increment && value > stored)
        return RF_ERR_VALUE_LOW;
    const int16_t result =
        block_value_command(icdev, increment ? kIncrement : kDecrement, adr, value);
    // The transfer is requested only after the change succeeded, and its own result then becomes
    // the caller's.
    return result != RF_OK ? result : rf_transfer(icdev, adr);
}

// Reads the Mifare Light value block and finds its valid copy: 0, 1, or a
// negative result.
int read_light_block(int32_t icdev, uint8_t *block)
{
    if (rf_read(icdev, kLightValueBlock, block) != RF_OK)
        return RF_ERR_VALUE_READ;
    const auto copy = light_value_copy(block);
    // Copy indexes are 0 or 1 and errors are negative, so callers tell them apart by sign.
    return copy ? *copy : RF_ERR_PARAM;
}

}  // namespace

int16_t rf_initval(int32_t icdev, unsigned char adr, uint32_t value)
{
    // Checked before the block is built, so a refused value causes no card traffic.
    if (value == kAllOnes)
        return RF_ERR_VALUE_FORMAT;
    uint8_t block[kBlockSize];
    build_value_block(adr, value, block);
    return rf_write(icdev, adr, block);
}

int16_t rf_readval(int32_t icdev, unsigned char adr, uint32_t *value)
{
    uint8_t block[kBlockSize];
    if (rf_read(icdev, adr, block) != RF_OK)
        return RF_ERR_VALUE_READ;
    const auto stored = parse_value_block(block);
    if (!stored)
        return RF_ERR_VALUE_FORMAT;
    *value = *stored;
    return RF_OK;
}

int16_t rf_increment(int32_t icdev, unsigned char adr, uint32_t value)
{
    return change_value(icdev, adr, value, true);
}

int16_t rf_decrement(int32_t icdev, unsigned char adr, uint32_t value)
{
    return change_value(icdev, adr, value, false);
}

int16_t rf_decrement_transfer(int32_t icdev, unsigned char adr, uint32_t value)
{
    // Sends a single command without reading the block first, so unlike rf_decrement there is no
    // RF_ERR_VALUE_LOW check here.
    return block_value_command(icdev, kDecrementTransfer, adr, value);
}

int16_t rf_restore(int32_t icdev, unsigned char adr)
{
    // Sends the address alone; storing the result in a block takes a separate rf_transfer.
    return exchange(icdev, kRestore, {adr});
}

int16_t rf_transfer(int32_t icdev, unsigned char adr)
{
    return exchange(icdev, kTransfer, {adr});
}

int16_t rf_initval_ml(int32_t icdev, uint16_t value)
{
    uint8_t block[kBlockSize];
    build_light_value_block(value, block);
    return rf_write(icdev, kLightValueBlock, block);
}

int16_t rf_readval_ml(int32_t icdev, uint16_t *value)
{
    uint8_t block[kBlockSize];
    const int copy = read_light_block(icdev, block);
    // Past this test copy is 0 or 1, so the value is taken from byte 0 or byte 4.
    if (copy < 0)
        return static_cast<int16_t>(copy);
    *value = get_le16(block + 4 * copy);
    return RF_OK;
}

int16_t rf_decrement_ml(int32_t icdev, uint16_t value)
{
    unsigned char port = 0;
    // Only the success of rf_getport matters: it selects the one-command path, and the port value
    // itself is not used.
    if (rf_getport(icdev, &port) == RF_OK)
        return rf_decrement_transfer(icdev, kLightValueBlock, value);
    uint8_t block[kBlockSize];
    const int copy = read_light_block(icdev, block);
    if (copy < 0)
        return static_cast<int16_t>(copy);
    // The valid copy selects the address: copy 0 sends 4, copy 1 sends 5. The 16-bit amount is
    // widened to the command's 32-bit field.
    return block_value_command(icdev, kDecrement, static_cast<uint8_t>(kLightValueBlock + copy),
                               value);
}

int16_t rf_changeb3(int32_t icdev, unsigned char secnr, const unsigned char *keya,
                    unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3,
                    unsigned char bk, const unsigned char *keyb)
{
    const uint8_t conditions[4] = {b0, b1, b2, b3};
    uint8_t trailer[kBlockSize];
    build_sector_trailer(keya, conditions, bk, keyb, trailer);
    // The trailer is the last of a sector's four blocks: sector 1 gives block 7, sector 15 gives
    // block 63. The write replaces both keys and the access bits at once, so every argument must
    // hold its final value.
    return rf_write(icdev, static_cast<uint8_t>(secnr * 4 + 3), trailer);
}
