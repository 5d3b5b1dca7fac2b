/*
 * Moves bytes between the caller and the reader's EEPROM, cutting each transfer into commands that
 * carry a little-endian address, a length byte and up to 40 data bytes. The exported read and
 * write calls check the caller's range first, then go through read_eeprom or write_eeprom, which
 * check again against the full 512 bytes. The serial number and the single-byte settings lie above
 * address 255, so they have exports of their own with fixed addresses. No state is kept between
 * calls.
 */
#include "reader_eeprom.h"

#include "byte_order.h"
#include "command_exchange.h"
#include "tagrw32.h"

#include <algorithm>
#include <cstring>
#include <span>

using namespace tagrw32;

namespace {

constexpr uint8_t kCmdReadEeprom = 0x37;
constexpr uint8_t kCmdWriteEeprom = 0x38;
constexpr int kEepromSize = 512;
constexpr int kChunk = 40;

// EEPROM settings of the reader.
constexpr int kDisplayModeAddress = 392;
constexpr int kBrightnessAddress = 393;
constexpr int kControlModeAddress = 394;
constexpr int kRs485Address = 396;
constexpr int kSerialNumberAddress = 400;
constexpr int kSerialNumberSize = 16;
constexpr int kOpenAreaAddress = 440;  // writable outside 0 to 255

// Bounds the exports give callers: addresses 0 to 255.
bool within_user_area(int address, int count)
{
    // The count limit shrinks as the address rises: address 250 allows 1 to 6 bytes, address 255
    // just one.
    return address >= 0 && address <= 255 && count >= 1 && count <= 256 - address;
}

int16_t write_setting(int32_t handle, int address, uint8_t value)
{
    return write_eeprom(handle, address, 1, &value);
}

// The whole transfer lies within the EEPROM.
bool within_eeprom(int address, int count)
{
    return address >= 0 && count >= 0 && address + count <= kEepromSize;
}

}  // namespace

namespace tagrw32 {

int16_t read_eeprom(int32_t handle, int address, int count, uint8_t *data)
{
    // A count of 0 passes within_eeprom, so it is refused separately here.
    if (count < 1 || !within_eeprom(address, count))
        return RF_ERR_PARAM;
    for (int offset = 0; offset < count; offset += kChunk) {
        // The last chunk takes what is left: 100 bytes go as 40, 40 and 20.
        const int length = std::min(kChunk, count - offset);
        uint8_t request[3];
        put_le16(request, static_cast<uint16_t>(address + offset));
        request[2] = static_cast<uint8_t>(length);
        const int16_t result = exchange_full(handle, kCmdReadEeprom, request,
                                             std::span<uint8_t>(data + offset, length));
        if (result != RF_OK)
            return result;
    }
    return RF_OK;
}

int16_t write_eeprom(int32_t handle, int address, int count, const uint8_t *data)
{
    // Without the first test, address 512 with count 0 would pass within_eeprom, since 512 + 0
    // does not exceed the size.
    if (address >= kEepromSize || !within_eeprom(address, count))
        return RF_ERR_PARAM;
    int offset = 0;
    // The body runs before the test so that a count of 0 still sends one command, with length 0
    // and no data.
    do {
        const int length = std::min(kChunk, count - offset);
        uint8_t request[3 + kChunk];
        put_le16(request, static_cast<uint16_t>(address + offset));
        request[2] = static_cast<uint8_t>(length);
        // Skipped for an empty chunk, so `data` is not touched when count is 0.
        if (length > 0)
            std::memcpy(request + 3, data + offset, length);
        const int16_t result =
            exchange(handle, kCmdWriteEeprom, std::span<const uint8_t>(request, 3 + length));
        if (result != RF_OK)
            return result;
        offset += kChunk;
    } while (offset < count);
    return RF_OK;
}

}  // namespace tagrw32

int16_t rf_srd_eeprom(int32_t icdev, int16_t address, int16_t count, unsigned char *data)
{
    if (!within_user_area(address, count))
        return RF_ERR_PARAM;
    return read_eeprom(icdev, address, count, data);
}

int16_t rf_swr_eeprom(int32_t icdev, int16_t address, int16_t count, const unsigned char *data)
{
    // At address 440 the limit is the EEPROM's end, so up to 72 bytes fit (440 + 72 = 512), and a
    // count of 0 is accepted here alone.
    const bool open_area = address == kOpenAreaAddress && within_eeprom(address, count);
    if (!open_area && !within_user_area(address, count))
        return RF_ERR_PARAM;
    return write_eeprom(icdev, address, count, data);
}

int16_t rf_srd_snr(int32_t icdev, int16_t count, unsigned char *data)
{
    // The size is fixed; `count` only confirms that the caller's buffer has the expected 16 bytes.
    if (count != kSerialNumberSize)
        return RF_ERR_PARAM;
    return read_eeprom(icdev, kSerialNumberAddress, kSerialNumberSize, data);
}

int16_t rf_disp_mode(int32_t icdev, unsigned char value)
{
    return write_setting(icdev, kDisplayModeAddress, value);
}

int16_t rf_setbright(int32_t icdev, unsigned char value)
{
    return write_setting(icdev, kBrightnessAddress, value);
}

int16_t rf_ctl_mode(int32_t icdev, unsigned char value)
{
    return write_setting(icdev, kControlModeAddress, value);
}

int16_t rf_set_485(int32_t icdev, unsigned char value)
{
    return write_setting(icdev, kRs485Address, value);
}
