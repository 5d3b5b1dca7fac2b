// I-CODE vicinity tags through reader command 0x10: configuration, port,
// time-slot anticollision, block reads and writes, halt, quiet bit and EAS.
#include "command_exchange.h"
#include "library_state.h"
#include "request_data.h"
#include "tagrw32.h"
#include "vicinity_exchange.h"

using namespace tagrw32;

namespace {

constexpr uint8_t kSubConfig = 1;
constexpr uint8_t kSubGetInfo = 2;
constexpr uint8_t kSubSetPort = 3;
constexpr uint8_t kSubGetPort = 4;
constexpr uint8_t kSubReadUnselected = 5;
constexpr uint8_t kSubAnticoll = 6;
constexpr uint8_t kSubRead = 7;
constexpr uint8_t kSubWrite = 8;
constexpr uint8_t kSubHalt = 9;
constexpr uint8_t kSubResetQuiet = 0x0A;
constexpr uint8_t kSubEas = 0x0B;

constexpr uint8_t kCmdFieldMode = 0x1A;
constexpr uint8_t kConfigModeItem = 2;  // the configuration item rf_config_mode type 0 sets

constexpr unsigned kHighestBlock = 15;
constexpr unsigned kMostBlocks = 16;
constexpr std::size_t kBlockSize = 4;
constexpr std::size_t kSerialSize = 8;
constexpr std::size_t kWriteAnswerSize = 5;

std::span<uint8_t> to_caller(unsigned char *out, std::size_t size = kMaxReplyData)
{
    // The span only asserts a size; nothing can check it, so the caller's buffer must really hold
    // that many bytes, kMaxReplyData unless a smaller size is given.
    return {out, size};
}

int16_t icode(int32_t icdev, uint8_t sub, std::span<const uint8_t> data, std::size_t room,
              std::span<uint8_t> output)
{
    return icode_transceive(icdev, kCmdIcode, sub, data, room, output);
}

// The slot-index byte: index in bits 5 to 7, a flag in bit 0.
uint8_t slot_byte(uint8_t index, bool flag)
{
    // Index 3 with the flag gives 3 * 32 + 1 = 0x61. An index of 8 would be cut to 0 by the cast;
    // both callers pass the index to slot_count first.
    return static_cast<uint8_t>((index * 32) | (flag ? 1 : 0));
}

}  // namespace

int16_t rf_icode_config(int32_t icdev, unsigned char a, unsigned char b)
{
    const uint8_t data[2] = {a, b};
    VicinityArea reply{};
    const int16_t result = icode(icdev, kSubConfig, data, 1, reply);
    // After a successful exchange the first reply byte becomes the result, so callers can see
    // values from 0 to 255 here besides the library's own codes.
    return result != RF_OK ? result : reply[0];
}

int16_t rf_icode_get_info(int32_t icdev, unsigned char *info)
{
    return icode(icdev, kSubGetInfo, {}, 3, to_caller(info));
}

int16_t rf_icode_set_port(int32_t icdev, unsigned char port)
{
    const uint8_t data[1] = {port};
    VicinityArea reply{};
    const int16_t result = icode(icdev, kSubSetPort, data, 0, reply);
    if (result != RF_OK)
        return result;
    // The reader must echo the port number. The check relies on the length of the last accepted
    // reply, so no other exchange may come between.
    return reply_begins_with(reply, port) ? RF_OK : RF_ERR_ICODE_PORT;
}

int16_t rf_icode_get_port(int32_t icdev, unsigned char *port)
{
    return icode(icdev, kSubGetPort, {}, 1, to_caller(port, 1));
}

int16_t rf_icode_read_unselected(int32_t icdev, unsigned char /*unused*/,
                                 unsigned char slot_index, unsigned char first,
                                 unsigned char count, unsigned char *data)
{
    // An index without a slot count is refused before anything is sent, and `slots` may be
    // dereferenced only after this test.
    const std::optional<unsigned> slots = slot_count(slot_index);
    if (!slots)
        return RF_ERR_PARAM;
    const uint8_t request[3] = {slot_byte(slot_index, true), first, count};
    // Each slot accounts for `count` four-byte blocks and one more byte: 16 slots of 2 blocks make
    // 16 * 9 = 144.
    return icode(icdev, kSubReadUnselected, request, *slots * (count * kBlockSize + 1),
                 to_caller(data));
}

int16_t rf_icode_anticoll(int32_t icdev, unsigned char flag, unsigned char slot_index,
                          unsigned char *data)
{
    const std::optional<unsigned> slots = slot_count(slot_index);
    if (!slots)
        return RF_ERR_PARAM;
    // Stored before the exchange, so the new count stays in force even if the anticollision fails.
    // rf_icode_write sizes its slot mask from it.
    library_state().icode_timeslots = static_cast<uint8_t>(*slots);  // 256 is kept as 0
    const uint8_t request[1] = {slot_byte(slot_index, flag != 0)};
    return icode(icdev, kSubAnticoll, request, *slots * kSerialSize, to_caller(data));
}

int16_t rf_icode_read(int32_t icdev, unsigned char first, unsigned char count,
                      unsigned char *data)
{
    // Blocks are numbered 0 to 15 and at most 16 are read; other values are refused without reader
    // traffic.
    if (first > kHighestBlock || count > kMostBlocks)
        return RF_ERR_PARAM;
    const uint8_t request[2] = {first, count};
    // The size per slot is the same as for an unselected read, but the number of slots comes from
    // timeslots(), not from an argument.
    return icode(icdev, kSubRead, request, (count * kBlockSize + 1) * timeslots(),
                 to_caller(data));
}

int16_t rf_icode_write(int32_t icdev, unsigned char flags, unsigned char block,
                       const unsigned char *data, const unsigned char *slot_mask,
                       unsigned char *answer)
{
    if (block > kHighestBlock)
        return RF_ERR_PARAM;
    // One slot-mask byte per eight slots; none while 256 slots are kept as 0.
    const uint8_t stored = library_state().icode_timeslots;
    // Rounds up to whole bytes: 1 slot gives 8 / 8 = 1, 16 slots give 23 / 8 = 2, and a stored 0
    // gives 7 / 8 = 0, so `slot_mask` then adds nothing.
    const std::size_t mask_bytes = (stored + 7u) / 8u;
    RequestData request;
    // Only the low five flag bits are sent. With 16 slots the request data are 1 + 1 + 4 + 2 = 8
    // bytes.
    request.add(flags & 0x1F).add(block).add(data, kBlockSize).add(slot_mask, mask_bytes);
    // `answer` is offered as five bytes whatever the number of slots.
    return icode(icdev, kSubWrite, request, timeslots(), to_caller(answer, kWriteAnswerSize));
}

int16_t rf_icode_halt(int32_t icdev, unsigned char value, const unsigned char *bytes,
                      unsigned char *answer)
{
    RequestData request;
    // Four bytes are read from `bytes` whatever `value` is.
    request.add(value).add(bytes, 4);
    return icode(icdev, kSubHalt, request, timeslots(), to_caller(answer));
}

int16_t rf_reset_quiet_bit(int32_t icdev)
{
    VicinityArea reply{};
    const int16_t result = icode(icdev, kSubResetQuiet, {}, 0, reply);
    return result != RF_OK ? result : reply[0];
}

int16_t rf_eas(int32_t icdev, unsigned char *answer)
{
    return icode(icdev, kSubEas, {}, 1, to_caller(answer));
}

unsigned char rf_get_timeslots(void)
{
    // After an anticollision with 256 slots this returns 0, since the count is kept in one byte.
    return library_state().icode_timeslots;
}

// Type 0 goes through the I-CODE configuration and can return its reply byte; type 1 is a separate
// reader command whose reply data are dropped. Other types send nothing.
int16_t rf_config_mode(int32_t icdev, unsigned char type, unsigned char value)
{
    switch (type) {
    case 0:
        return rf_icode_config(icdev, kConfigModeItem, value);
    case 1:
        return exchange(icdev, kCmdFieldMode, {1, value});
    default:
        return RF_ERR_VALUE_FORMAT;
    }
}
