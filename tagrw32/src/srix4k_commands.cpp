// SRIX4K tags: poll for a chip id, select, read and write 4-byte blocks, UID.
#include "command_exchange.h"
#include "request_data.h"
#include "tagrw32.h"

using namespace tagrw32;

namespace {

constexpr uint8_t kCmdPoll = 0x67;
constexpr uint8_t kCmdTag = 0x68;  // carries a sub-command byte first

constexpr uint8_t kSubReadBlock = 0x08;
constexpr uint8_t kSubWriteBlock = 0x09;
constexpr uint8_t kSubGetUid = 0x0B;
constexpr uint8_t kSubResetToInventory = 0x0C;
constexpr uint8_t kSubSelect = 0x0E;
constexpr uint8_t kSubCompletion = 0x0F;

constexpr std::size_t kBlockSize = 4;
constexpr std::size_t kUidSize = 8;

}  // namespace

int16_t srix4k_poll(int32_t icdev, unsigned char *chip_id)
{
    // Poll has a command code of its own, so the request is empty and carries no sub-command byte.
    return read_into(icdev, kCmdPoll, {}, chip_id, 1);
}

int16_t srix4k_select(int32_t icdev, unsigned char chip_id)
{
    const uint8_t request[2] = {kSubSelect, chip_id};
    // chip_id is passed twice: inside the request, and again as the echo to compare the reply
    // with, together with the select error code.
    return exchange_echoed(icdev, kCmdTag, request, chip_id, RF_ERR_SRIX_SELECT);
}

int16_t srix4k_completion(int32_t icdev)
{
    return exchange(icdev, kCmdTag, {kSubCompletion});
}

int16_t srix4k_reset_to_inventory(int32_t icdev)
{
    return exchange(icdev, kCmdTag, {kSubResetToInventory});
}

int16_t srix4k_read(int32_t icdev, unsigned char block, unsigned char *data)
{
    // `data` must have room for kBlockSize bytes, one whole block.
    return read_into(icdev, kCmdTag, {kSubReadBlock, block}, data, kBlockSize);
}

int16_t srix4k_write(int32_t icdev, unsigned char block, const unsigned char *data)
{
    RequestData request;
    // Six bytes go out: for block 7 they are 09 07 and then the four data bytes in the caller's
    // order. `data` is read without a null check, so it must point to 4 bytes.
    request.add(kSubWriteBlock).add(block).add(data, kBlockSize);
    return exchange(icdev, kCmdTag, request);
}

int16_t srix4k_getuid(int32_t icdev, unsigned char *uid)
{
    return read_into(icdev, kCmdTag, {kSubGetUid}, uid, kUidSize);
}
