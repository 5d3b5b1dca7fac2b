// One-call card transactions: wake and select a card, authenticate, work on
// blocks and halt, stopping at the first failing step.
#include "byte_order.h"
#include "hex_text.h"
#include "mifare_commands.h"
#include "tagrw32.h"
#include "value_block.h"

#include <cstring>

using namespace tagrw32;
using namespace tagrw32::mifare;

namespace {

// The mode byte of a transaction: bits 0, 1 and 7 are the request mode, bits 2
// to 4 the authentication mode.
struct TransactionMode {
    // Still carries bit 1, which rf_request masks off before sending; here it only serves to turn
    // anticollision off.
    uint8_t request;
    uint8_t authentication;
    bool anticollision;  // request modes 0 and 1 find the card's serial
};

// Bits 5 and 6 are ignored. Mode 0x19 gives request 0x01, authentication 6 and anticollision; 0x1A
// gives request 0x02, authentication 6 and no anticollision.
TransactionMode split_mode(uint8_t mode)
{
    const uint8_t request = mode & 0x83;
    return {request, static_cast<uint8_t>((mode >> 2) & 7), request <= 1};
}

// Request; anticollision into `serial` when the mode asks for it (else the
// serial given in it is selected); select.
int16_t wake_and_select(int32_t icdev, const TransactionMode &mode, uint32_t *serial)
{
    uint16_t tagtype = 0;
    unsigned char size = 0;
    int16_t result = rf_request(icdev, mode.request, &tagtype);
    // With anticollision *serial is replaced by the serial found, even if the select after it
    // fails; without it the caller must have filled *serial in.
    if (result == RF_OK && mode.anticollision)
        result = rf_anticoll(icdev, 0, serial);
    if (result == RF_OK)
        result = rf_select(icdev, *serial, &size);
    return result;
}

// Changes a value kept twice, in blocks 1 and 2 of the sector. Both copies must agree first; then
// the value block is changed and copied to the backup, both are read back and compared, and the
// card is halted. A failing step returns at once, without the halt.
int16_t hl_value_change(int32_t icdev, unsigned char mode, unsigned char secnr, uint32_t value,
                        uint32_t snr, uint32_t *nvalue, uint32_t *nsnr, bool increment)
{
    const TransactionMode m = split_mode(mode);
    // Counts four blocks to a sector: sector 3 gives blocks 13 and 14. Sectors up to 63 keep both
    // numbers within a byte.
    const uint8_t value_block = static_cast<uint8_t>(secnr * 4 + 1);
    const uint8_t backup_block = static_cast<uint8_t>(secnr * 4 + 2);
    uint32_t serial = snr;
    uint32_t stored = 0;
    uint32_t backup = 0;
    int16_t result = wake_and_select(icdev, m, &serial);
    if (result == RF_OK)
        result = rf_authentication(icdev, m.authentication, secnr);
    if (result == RF_OK)
        result = rf_readval(icdev, value_block, &stored);
    if (result != RF_OK)
        return result;
    if (increment && static_cast<uint32_t>(stored + value) == kAllOnes)
        return RF_ERR_VALUE_MAX;
    // The unsigned value must not pass below zero: with 5 stored, taking 6 is refused and taking 5
    // leaves 0.
    if (!increment && value > stored)
        return RF_ERR_VALUE_LOW;
    if ((result = rf_readval(icdev, backup_block, &backup)) != RF_OK)
        return result;
    // Tested before the change, so copies that already differ are left as they are.
    if (stored != backup)
        return RF_ERR_VERIFY;
    result = increment ? rf_increment(icdev, value_block, value)
                       : rf_decrement(icdev, value_block, value);
    // Restore loads the value block into the card's internal register and transfer writes that to
    // the backup block. A failure between the change and the transfer can leave the copies
    // different, which the next call reports as RF_ERR_VERIFY.
    if (result == RF_OK)
        result = rf_restore(icdev, value_block);
    if (result == RF_OK)
        result = rf_transfer(icdev, backup_block);
    if (result == RF_OK)
        result = rf_readval(icdev, value_block, nvalue);
    if (result == RF_OK)
        result = rf_readval(icdev, backup_block, &backup);
    if (result != RF_OK)
        return result;
    // *nvalue is already set here, so it holds what the value block contained even when this
    // returns an error; *nsnr is set only after the halt.
    if (*nvalue != backup)
        return RF_ERR_VERIFY;
    if ((result = rf_halt(icdev)) == RF_OK)
        *nsnr = serial;
    return result;
}

}  // namespace

int16_t rf_HL_authentication(int32_t icdev, unsigned char mode, uint32_t snr,
                             unsigned char authmode, unsigned char secnr)
{
    uint32_t serial = snr;
    // Only the request part of mode counts here; the authentication mode comes from authmode. A
    // serial found by anticollision stays local, and the card is not halted, so block commands can
    // follow.
    const int16_t result = wake_and_select(icdev, split_mode(mode), &serial);
    return result != RF_OK ? result : rf_authentication(icdev, authmode, secnr);
}

int16_t rf_HL_read(int32_t icdev, unsigned char mode, unsigned char adr, uint32_t snr,
                   unsigned char *data, uint32_t *nsnr)
{
    const TransactionMode m = split_mode(mode);
    uint32_t serial = snr;
    uint8_t first[kBlockSize];
    uint8_t second[kBlockSize];
    int16_t result = wake_and_select(icdev, m, &serial);
    if (result == RF_OK)
        result = rf_authentication(icdev, m.authentication, sector_of(adr));
    if (result == RF_OK)
        result = rf_read(icdev, adr, first);
    // The block is read twice and accepted only if both reads match, which catches a read that
    // succeeded with wrong data.
    if (result == RF_OK)
        result = rf_read(icdev, adr, second);
    if (result != RF_OK)
        return result;
    if (std::memcmp(first, second, kBlockSize) != 0)
        return RF_ERR_VERIFY;
    if ((result = rf_halt(icdev)) != RF_OK)
        return result;
    // data needs room for the block plus 4 bytes: the serial follows, low byte first, so
    // 0x11223344 becomes 44 33 22 11. The outputs are touched only after the halt succeeded.
    std::memcpy(data, first, kBlockSize);
    put_le32(data + kBlockSize, serial);
    *nsnr = serial;
    return RF_OK;
}

int16_t rf_HL_readhex(int32_t icdev, unsigned char mode, unsigned char adr, uint32_t snr,
                      char *data, uint32_t *nsnr)
{
    // Has room for the serial that rf_HL_read appends; only the block becomes text, and the serial
    // reaches the caller through nsnr.
    uint8_t block_and_serial[kBlockSize + 4];
    const int16_t result = rf_HL_read(icdev, mode, adr, snr, block_and_serial, nsnr);
    if (result == RF_OK)
        bytes_to_hex(block_and_serial, kBlockSize, data);
    return result;
}

int16_t rf_HL_write(int32_t icdev, unsigned char mode, unsigned char adr, uint32_t *snr,
                    const unsigned char *data)
{
    const TransactionMode m = split_mode(mode);
    uint8_t read_back[kBlockSize];
    // snr is both input and output: with anticollision it receives the serial found, and keeps it
    // even if a later step fails.
    int16_t result = wake_and_select(icdev, m, snr);
    if (result == RF_OK)
        result = rf_authentication(icdev, m.authentication, sector_of(adr));
    if (result == RF_OK)
        result = rf_write(icdev, adr, data);
    if (result == RF_OK)
        result = rf_read(icdev, adr, read_back);
    if (result != RF_OK)
        return result;
    if (std::memcmp(read_back, data, kBlockSize) != 0)
        return RF_ERR_VERIFY;
    return rf_halt(icdev);
}

int16_t rf_HL_writehex(int32_t icdev, unsigned char mode, unsigned char adr, uint32_t *snr,
                       const char *data)
{
    uint8_t block[kBlockSize + 1];
    if (!hex_to_bytes(data, 2 * kBlockSize, block))
        return RF_ERR_PARAM;
    return rf_HL_write(icdev, mode, adr, snr, block);
}

int16_t rf_HL_initval(int32_t icdev, unsigned char mode, unsigned char secnr, uint32_t value,
                      uint32_t *snr)
{
    // Refused before the card is woken, so neither block is touched.
    if (value == kAllOnes)
        return RF_ERR_VALUE_FORMAT;
    const TransactionMode m = split_mode(mode);
    const uint8_t value_block = static_cast<uint8_t>(secnr * 4 + 1);
    const uint8_t backup_block = static_cast<uint8_t>(secnr * 4 + 2);
    uint32_t stored = 0;
    uint32_t backup = 0;
    int16_t result = wake_and_select(icdev, m, snr);
    if (result == RF_OK)
        result = rf_authentication(icdev, m.authentication, secnr);
    if (result == RF_OK)
        result = rf_initval(icdev, value_block, value);
    if (result == RF_OK)
        result = rf_initval(icdev, backup_block, value);
    if (result == RF_OK)
        result = rf_readval(icdev, value_block, &stored);
    if (result == RF_OK)
        result = rf_readval(icdev, backup_block, &backup);
    if (result != RF_OK)
        return result;
    if (stored != backup)
        return RF_ERR_VERIFY;
    return rf_halt(icdev);
}

int16_t rf_HL_decrement(int32_t icdev, unsigned char mode, unsigned char secnr, uint32_t value,
                        uint32_t snr, uint32_t *nvalue, uint32_t *nsnr)
{
    return hl_value_change(icdev, mode, secnr, value, snr, nvalue, nsnr, false);
}

int16_t rf_HL_increment(int32_t icdev, unsigned char mode, unsigned char secnr, uint32_t value,
                        uint32_t snr, uint32_t *nvalue, uint32_t *nsnr)
{
    return hl_value_change(icdev, mode, secnr, value, snr, nvalue, nsnr, true);
}

int16_t rf_check_write(int32_t icdev, uint32_t snr, unsigned char authmode, unsigned char adr,
                       const unsigned char *data)
{
    uint16_t tagtype = 0;
    unsigned char size = 0;
    uint8_t block[kBlockSize];
    // The request mode is fixed and there is no anticollision, so snr must be the serial of the
    // card to select. The card is not halted, whether the data matches or not.
    int16_t result = rf_request(icdev, 1, &tagtype);
    if (result == RF_OK)
        result = rf_select(icdev, snr, &size);
    if (result == RF_OK)
        result = rf_authentication(icdev, authmode, sector_of(adr));
    if (result == RF_OK)
        result = rf_read(icdev, adr, block);
    if (result != RF_OK)
        return result;
    return std::memcmp(block, data, kBlockSize) == 0 ? RF_OK : RF_ERR_VERIFY;
}

int16_t rf_check_writehex(int32_t icdev, uint32_t snr, unsigned char authmode,
                          unsigned char adr, const char *data)
{
    uint8_t block[kBlockSize + 1];
    if (!hex_to_bytes(data, 2 * kBlockSize, block))
        return RF_ERR_PARAM;
    return rf_check_write(icdev, snr, authmode, adr, block);
}
