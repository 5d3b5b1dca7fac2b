// Mifare Classic card commands: wake, select, keys, authentication, blocks.
#include "byte_order.h"
#include "command_exchange.h"
#include "hex_text.h"
#include "library_state.h"
#include "mifare_commands.h"
#include "sector_constants.h"
#include "tagrw32.h"

#include <array>
#include <cstring>

using namespace tagrw32;
using namespace tagrw32::mifare;

namespace {

// Packs the arguments of single card commands into byte requests, passes them to exchange or
// exchange_full and unpacks little-endian replies. Waking a card takes request, anticollision and
// select in that order, with the serial from anticollision fed into select; rf_card and rf_get_snr
// chain these and stop at the first failure. Hex variants convert text and delegate to the binary
// functions. The key table choice is shared state, written by Set_Reader_Mode and read by
// rf_load_key.
constexpr uint8_t kHighestAuthMode = 7;

int16_t request_tag_type(int32_t icdev, uint8_t command, unsigned char mode, uint16_t *tagtype)
{
    uint8_t reply[2];
    // Preloaded with the caller's value, so *tagtype must be initialised before the call; it is
    // overwritten only on success.
    put_le16(reply, *tagtype);
    // Only bits 0 and 7 of the mode are sent: 0x83 goes out as 0x81, and 2 as 0.
    const int16_t result = exchange_full(icdev, command, {static_cast<uint8_t>(mode & 0x81)}, reply);
    if (result == RF_OK)
        *tagtype = get_le16(reply);
    return result;
}

}  // namespace

int16_t rf_request(int32_t icdev, unsigned char mode, uint16_t *tagtype)
{
    return request_tag_type(icdev, kRequest, mode, tagtype);
}

int16_t rf_request_std(int32_t icdev, unsigned char mode, uint16_t *tagtype)
{
    return request_tag_type(icdev, kRequestStd, mode, tagtype);
}

int16_t rf_anticoll(int32_t icdev, unsigned char bcnt, uint32_t *snr)
{
    uint8_t reply[4];
    put_le32(reply, *snr);
    // bcnt is followed by four zero bytes, whatever *snr holds; the incoming serial only prefills
    // the reply buffer.
    const int16_t result = exchange_full(icdev, kAnticoll, {bcnt, 0, 0, 0, 0}, reply);
    if (result == RF_OK)
        *snr = get_le32(reply);
    return result;
}

int16_t rf_select(int32_t icdev, uint32_t snr, unsigned char *size)
{
    uint8_t request[4];
    put_le32(request, snr);
    return exchange_full(icdev, kSelect, request, std::span<uint8_t>(size, 1));
}

int16_t rf_card(int32_t icdev, unsigned char mode, uint32_t *snr)
{
    uint16_t tagtype = 0;
    uint32_t serial = 0;
    unsigned char size = 0;
    int16_t result = rf_request(icdev, mode, &tagtype);
    if (result == RF_OK)
        result = rf_anticoll(icdev, 0, &serial);
    if (result == RF_OK)
        result = rf_select(icdev, serial, &size);
    // Stored only once select has succeeded, so a failed call leaves the caller's serial as it
    // was.
    if (result == RF_OK)
        *snr = serial;
    return result;
}

int16_t rf_authentication(int32_t icdev, unsigned char mode, unsigned char secnr)
{
    // Modes 0 to 7 pass; 8 and up are refused before anything is sent.
    if (mode > kHighestAuthMode)
        return RF_ERR_PARAM;
    return exchange(icdev, kAuthentication, {mode, secnr});
}

int16_t rf_authentication_key(int32_t icdev, unsigned char mode, unsigned char secnr,
                              const unsigned char *key)
{
    if (mode > kHighestAuthMode)
        return RF_ERR_PARAM;
    uint8_t request[2 + kKeySize] = {mode, secnr};
    std::memcpy(request + 2, key, kKeySize);
    return exchange(icdev, kAuthenticationKey, request);
}

int16_t rf_authentication_2(int32_t icdev, unsigned char mode, unsigned char keynr,
                            unsigned char adr)
{
    return exchange(icdev, kAuthentication2, {mode, keynr, adr});
}

int16_t rf_halt(int32_t icdev)
{
    return exchange(icdev, kHalt);
}

int16_t rf_read(int32_t icdev, unsigned char adr, unsigned char *data)
{
    return exchange_full(icdev, kRead, {adr}, std::span<uint8_t>(data, kBlockSize));
}

int16_t rf_read_hex(int32_t icdev, unsigned char adr, char *data)
{
    uint8_t block[kBlockSize];
    const int16_t result = rf_read(icdev, adr, block);
    if (result == RF_OK)
        bytes_to_hex(block, kBlockSize, data);
    return result;
}

int16_t rf_write(int32_t icdev, unsigned char adr, const unsigned char *data)
{
    uint8_t request[1 + kBlockSize] = {adr};
    std::memcpy(request + 1, data, kBlockSize);
    return exchange(icdev, kWrite, request);
}

int16_t rf_write_hex(int32_t icdev, unsigned char adr, const char *data)
{
    uint8_t block[kBlockSize + 1];
    if (!hex_to_bytes(data, 2 * kBlockSize, block))
        return RF_ERR_PARAM;
    return rf_write(icdev, adr, block);
}

int16_t rf_load_key(int32_t icdev, unsigned char mode, unsigned char secnr,
                    const unsigned char *key)
{
    // mode, sector, sector constant (6), reserved (2), key (6), reserved (2)
    std::array<uint8_t, 18> request{};
    request[0] = mode;
    request[1] = secnr;
    const uint32_t table = library_state().key_table_select & 0xFF;
    // Tables 0 and 1 supply a sector constant for bytes 2 to 7; any other choice leaves those
    // bytes zero from the initialiser. A sector without a constant ends the call before the key is
    // sent.
    if (table <= 1) {
        const uint8_t *constant = sector_constant(table, secnr);
        if (constant == nullptr)
            return RF_ERR_PARAM;
        std::memcpy(request.data() + 2, constant, 6);
    }
    std::memcpy(request.data() + 10, key, kKeySize);
    return exchange(icdev, kLoadKey, request);
}

int16_t rf_load_key_hex(int32_t icdev, unsigned char mode, unsigned char secnr, const char *key)
{
    uint8_t bytes[kKeySize + 1];
    if (!hex_to_bytes(key, 2 * kKeySize, bytes))
        return RF_ERR_PARAM;
    return rf_load_key(icdev, mode, secnr, bytes);
}

uint32_t Set_Reader_Mode(uint32_t mode)
{
    // Not tied to a device handle, and cut to its low byte: 0x102 is stored as 2, which makes
    // rf_load_key skip the sector constants.
    library_state().key_table_select = mode & 0xFF;
    return library_state().key_table_select;
}

int16_t rf_reset(int32_t icdev, uint16_t msec)
{
    uint8_t request[2];
    put_le16(request, msec);
    return exchange(icdev, kReset, request);
}

int16_t rf_get_snr(int32_t icdev, unsigned char *snr)
{
    uint16_t tagtype = 0;
    uint32_t serial = 0;
    unsigned char size = 0;
    uint8_t block0[kBlockSize];
    uint8_t block1[kBlockSize];
    int16_t result = rf_request(icdev, 1, &tagtype);
    if (result == RF_OK)
        result = rf_anticoll(icdev, 0, &serial);
    if (result == RF_OK)
        result = rf_select(icdev, serial, &size);
    // Blocks 0 and 1 are read without authenticating, so the card must allow that.
    if (result == RF_OK)
        result = rf_read(icdev, 0, block0);
    if (result == RF_OK)
        result = rf_read(icdev, 1, block1);
    if (result != RF_OK)
        return result;
    // Seven bytes in all: three from block 0 and four from block 1, leaving out byte 3 of block 0.
    // snr needs room for 7 and is written only if both reads succeeded.
    std::memcpy(snr, block0, 3);
    std::memcpy(snr + 3, block1, 4);
    return RF_OK;
}
