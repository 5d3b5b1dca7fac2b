// ISO 15693 vicinity tags through reader command 0x20: inventory, select and
// quiet states, block reads and writes, locks, AFI, DSFID, system information
// and the EAS custom commands.
//
// A reply carries two status bytes of the reader, then the tag's flags byte
// and either its error code or its data.
#include "command_exchange.h"
#include "request_data.h"
#include "tagrw32.h"
#include "vicinity_exchange.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace tagrw32;

namespace {

constexpr uint8_t kSubInventory = 0x00;
constexpr uint8_t kSubSelect = 0x01;
constexpr uint8_t kSubResetToReady = 0x02;
constexpr uint8_t kSubStayQuiet = 0x03;
constexpr uint8_t kSubSystemInfo = 0x04;
constexpr uint8_t kSubReadBlocks = 0x05;
constexpr uint8_t kSubWriteBlocks = 0x06;
constexpr uint8_t kSubLockBlock = 0x07;
constexpr uint8_t kSubWriteAfi = 0x08;
constexpr uint8_t kSubWriteDsfid = 0x09;
constexpr uint8_t kSubLockDsfid = 0x0A;
constexpr uint8_t kSubBlockSecurity = 0x0B;
constexpr uint8_t kSubInventoryRead = 0x0C;
constexpr uint8_t kSubFastInventoryRead = 0x0D;
constexpr uint8_t kSubLockAfi = 0x0E;
constexpr uint8_t kSubSetEas = 0x10;
constexpr uint8_t kSubClearEas = 0x11;
constexpr uint8_t kSubAlarmEas = 0x12;
constexpr uint8_t kSubLockEas = 0x13;
constexpr uint8_t kSubWrite2Blocks = 0x14;
constexpr uint8_t kSubLock2Blocks = 0x15;

// Request flags byte: a base, and the tag flags the caller's bits 0 to 2 add.
constexpr uint8_t kFlagsBase = 0x02;           // high data rate
constexpr uint8_t kInventoryFlagsBase = 0x06;  // high data rate, inventory
constexpr uint8_t kCallerSelect = 0x01;        // select flag, or AFI flag in an inventory
constexpr uint8_t kCallerAddressed = 0x02;     // UID included, or one slot in an inventory
constexpr uint8_t kCallerOption = 0x04;
constexpr uint8_t kBits01 = 0x03;
constexpr uint8_t kBits012 = 0x07;
constexpr uint8_t kOptionFlag = 0x40;

constexpr uint8_t kAddressedFlags = 0x22;  // high data rate, addressed
constexpr uint8_t kManufacturerCode = 0x04;
constexpr uint8_t kUidLastByte = 0xE0;

constexpr std::size_t kUidSize = 8;
constexpr std::size_t kBlockSize = 4;
constexpr std::size_t kStandardRoom = 4;
constexpr std::size_t kEasSize = 32;
constexpr int kScanSteps = 16;

// Reply layout.
constexpr std::size_t kTagFlags = 2;
constexpr std::size_t kErrorCode = 3;
constexpr std::size_t kTagData = 3;
constexpr std::size_t kInventoryRecord = 12;  // two status bytes, flags, DSFID, UID
constexpr std::size_t kInventoryEntry = 9;    // DSFID and UID

uint8_t request_flags(uint8_t base, unsigned char flags, uint8_t used)
{
    flags &= used;
    uint8_t byte = base;
    if (flags & kCallerSelect)
        byte |= 0x10;
    if (flags & kCallerAddressed)
        byte |= 0x20;
    if (flags & kCallerOption)
        byte |= kOptionFlag;
    return byte;
}

// The UID field: the caller's UID when addressed, else eight zero bytes.
RequestData &add_uid(RequestData &request, unsigned char flags, const unsigned char *uid)
{
    if (flags & kCallerAddressed)
        return request.add(uid, kUidSize);
    return request.add_zeros(kUidSize);
}

int16_t iso(int32_t icdev, uint8_t sub, std::span<const uint8_t> data, std::size_t room,
            VicinityArea &reply)
{
    return icode_transceive(icdev, kCmdIso15693, sub, data, room, reply);
}

// The reader's two status bytes.
int16_t reader_status(const VicinityArea &reply)
{
    return reply[0] != 0 ? reply[0] : reply[1];
}

// The reader's status bytes, then the tag's error code when its error flag is set.
int16_t standard_test(const VicinityArea &reply)
{
    if (const int16_t status = reader_status(reply); status != 0)
        return status;
    return (reply[kTagFlags] & 0x01) ? reply[kErrorCode] : RF_OK;
}

// Answers of a single tag that carry data: the reader's status bytes, then
// the tag's error code when its flags byte is not zero.
int16_t tag_answer_test(const VicinityArea &reply)
{
    if (const int16_t status = reader_status(reply); status != 0)
        return status;
    return reply[kTagFlags] != 0 ? reply[kErrorCode] : RF_OK;
}

// Commands judged by the standard test alone.
int16_t iso_standard(int32_t icdev, uint8_t sub, std::span<const uint8_t> data)
{
    VicinityArea reply{};
    const int16_t result = iso(icdev, sub, data, kStandardRoom, reply);
    return result != RF_OK ? result : standard_test(reply);
}

// Block data and security replies: out[0] := reply length - 2, then the reply
// from its flags byte on.
int16_t iso_reply_to_caller(int32_t icdev, uint8_t sub, std::span<const uint8_t> data,
                            std::size_t room, unsigned char *out)
{
    VicinityArea reply{};
    const int16_t result = iso(icdev, sub, data, room, reply);
    if (result != RF_OK)
        return result;
    if (const int16_t status = reader_status(reply); status != 0)
        return status;
    const std::size_t length = last_reply_length();
    if (length < kTagFlags)  // not even the reader's status bytes
        return RF_ERR_COMM;
    out[0] = static_cast<unsigned char>(length - kTagFlags);
    std::memcpy(out + 1, reply.data() + kTagFlags, length - kTagFlags);
    return RF_OK;
}

// [flags byte, UID or zeros]
int16_t addressed_standard(int32_t icdev, uint8_t sub, unsigned char flags, uint8_t used,
                           const unsigned char *uid)
{
    RequestData request;
    request.add(request_flags(kFlagsBase, flags, used));
    return iso_standard(icdev, sub, add_uid(request, flags & used, uid));
}

// [flags byte, value, UID or zeros]
int16_t addressed_value_standard(int32_t icdev, uint8_t sub, unsigned char flags,
                                 unsigned char value, const unsigned char *uid)
{
    RequestData request;
    request.add(request_flags(kFlagsBase, flags, kBits012)).add(value);
    return iso_standard(icdev, sub, add_uid(request, flags, uid));
}

// The EAS custom commands: [flags byte, manufacturer code].
RequestData eas_request(unsigned char flags)
{
    RequestData request;
    request.add(request_flags(kFlagsBase, flags, kCallerSelect)).add(kManufacturerCode);
    return request;
}

int16_t inventory_read(int32_t icdev, uint8_t sub, unsigned char flags, unsigned char afi,
                       unsigned char first, unsigned char count, unsigned char *out)
{
    const bool option = flags & kCallerOption;
    // Data per tag: the blocks, and the UID before them with the option flag.
    const std::size_t per_tag = count * kBlockSize + (option ? kUidSize : 0);
    if (kTagData + per_tag > kMaxReplyData)  // more than one reply can carry
        return RF_ERR_PARAM;
    RequestData request;
    request.add(request_flags(kInventoryFlagsBase, flags, kBits012))
        .add(kManufacturerCode)
        .add((flags & kCallerSelect) ? afi : 0)
        .add(0)  // mask length
        .add(first)
        .add(count);
    const std::size_t room = (option ? count + 2u : count) * 64u;
    VicinityArea reply{};
    const int16_t result = iso(icdev, sub, request, room, reply);
    if (result != RF_OK)
        return result;

    if (flags & kCallerAddressed) {  // one slot
        if (const int16_t status = tag_answer_test(reply); status != RF_OK)
            return status;
        std::memcpy(out + 1, reply.data() + kTagData, per_tag);
        out[0] = static_cast<unsigned char>(per_tag);
        return RF_OK;
    }

    // Sixteen slots: records [0, 0, 0, data] with stray bytes between them.
    // A record counts only when all of its data arrived.
    const std::size_t length = last_reply_length();
    std::size_t records = 0;
    std::size_t p = 0;
    for (int step = 0; step < kScanSteps && p <= length; ++step) {
        const bool record = reply[p] == 0 && reply[p + 1] == 0 && reply[p + 2] == 0 &&
                            p + kTagData + per_tag <= length;
        if (!record) {
            ++p;
            continue;
        }
        std::memcpy(out + 1 + records * per_tag, reply.data() + p + kTagData, per_tag);
        ++records;
        p += kTagData + per_tag;
    }
    out[0] = static_cast<unsigned char>(per_tag * records);
    return RF_OK;
}

}  // namespace

int16_t rf_inventory(int32_t icdev, unsigned char flags, unsigned char afi, unsigned char *out)
{
    RequestData request;
    request.add(request_flags(kInventoryFlagsBase, flags, kBits01))
        .add((flags & kCallerSelect) ? afi : 0)
        .add(0);  // mask length
    VicinityArea reply{};
    const int16_t result = iso(icdev, kSubInventory, request, 192, reply);
    if (result != RF_OK)
        return result;

    if (flags & kCallerAddressed) {  // one slot
        if (const int16_t status = tag_answer_test(reply); status != RF_OK)
            return status;
        out[0] = kInventoryEntry;
        std::memcpy(out + 1, reply.data() + 3, kInventoryEntry);
        return RF_OK;
    }

    // Sixteen slots: one 12-byte record per answering slot, stray bytes between.
    std::size_t records = 0;
    std::size_t p = 0;
    for (int step = 0; step < kScanSteps; ++step) {
        if (reply[p] != 0 || reply[p + 1] != 0) {
            ++p;
        } else if (reply[p + 2] == 0 && reply[p + 11] == kUidLastByte) {
            std::memcpy(out + 1 + records * kInventoryEntry, reply.data() + p + 3,
                        kInventoryEntry);
            ++records;
            p += kInventoryRecord;
        }
    }
    if (records == 0)
        return 1;  // no card
    out[0] = static_cast<unsigned char>(1 + kInventoryEntry * records);
    return RF_OK;
}

int16_t rf_select_uid(int32_t icdev, const unsigned char *uid)
{
    RequestData request;
    request.add(kAddressedFlags).add(uid, kUidSize);
    return iso_standard(icdev, kSubSelect, request);
}

int16_t rf_reset_to_ready(int32_t icdev, unsigned char flags, const unsigned char *uid)
{
    return addressed_standard(icdev, kSubResetToReady, flags, kBits01, uid);
}

int16_t rf_stay_quiet(int32_t icdev, const unsigned char *uid)
{
    RequestData request;
    request.add(kAddressedFlags).add(uid, kUidSize);
    VicinityArea reply{};
    const int16_t result = iso(icdev, kSubStayQuiet, request, 2, reply);
    return result != RF_OK ? result : reader_status(reply);
}

int16_t rf_get_sysinfo(int32_t icdev, unsigned char flags, const unsigned char *uid,
                       unsigned char *out)
{
    RequestData request;
    request.add(request_flags(kFlagsBase, flags, kBits01));
    add_uid(request, flags & kBits01, uid);
    VicinityArea reply{};
    const int16_t result = iso(icdev, kSubSystemInfo, request, 15, reply);
    if (result != RF_OK)
        return result;
    if (const int16_t status = reader_status(reply); status != 0)
        return status;
    // The information flags, the UID, and one byte per field the flags announce.
    const std::size_t length = 9 + std::popcount(static_cast<unsigned>(reply[2] & 0x0F));
    out[0] = static_cast<unsigned char>(length);
    std::memcpy(out + 1, reply.data() + 2, length);
    return RF_OK;
}

int16_t rf_read_mulblock(int32_t icdev, unsigned char flags, unsigned char first,
                         unsigned char count, const unsigned char *uid, unsigned char *out)
{
    RequestData request;
    request.add(request_flags(kFlagsBase, flags, kBits012)).add(first).add(count);
    add_uid(request, flags, uid);
    const std::size_t room = (flags & kCallerOption) ? count * 5u + 2 : count * 4u + 2;
    return iso_reply_to_caller(icdev, kSubReadBlocks, request, room, out);
}

int16_t rf_write_mulblock(int32_t icdev, unsigned char flags, unsigned char first,
                          unsigned char count, const unsigned char *uid,
                          const unsigned char *data)
{
    RequestData request;
    request.add(request_flags(kFlagsBase, flags, kBits012)).add(first).add(count);
    add_uid(request, flags, uid).add(data, count * kBlockSize);
    return iso_standard(icdev, kSubWriteBlocks, request);
}

int16_t rf_lock_block(int32_t icdev, unsigned char flags, unsigned char block,
                      const unsigned char *uid)
{
    return addressed_value_standard(icdev, kSubLockBlock, flags, block, uid);
}

int16_t rf_write_AFI(int32_t icdev, unsigned char flags, unsigned char afi,
                     const unsigned char *uid)
{
    return addressed_value_standard(icdev, kSubWriteAfi, flags, afi, uid);
}

int16_t rf_write_DSFID(int32_t icdev, unsigned char flags, unsigned char dsfid,
                       const unsigned char *uid)
{
    return addressed_value_standard(icdev, kSubWriteDsfid, flags, dsfid, uid);
}

int16_t rf_lock_DSFID(int32_t icdev, unsigned char flags, const unsigned char *uid)
{
    return addressed_standard(icdev, kSubLockDsfid, flags, kBits012, uid);
}

int16_t rf_get_mulblock_security(int32_t icdev, unsigned char flags, unsigned char first,
                                 unsigned char count, const unsigned char *uid,
                                 unsigned char *out)
{
    RequestData request;
    request.add(request_flags(kFlagsBase, flags, kBits01)).add(first).add(count);
    add_uid(request, flags & kBits01, uid);
    return iso_reply_to_caller(icdev, kSubBlockSecurity, request, count + 2u, out);
}

int16_t rf_lock_AFI(int32_t icdev, unsigned char flags, const unsigned char *uid)
{
    return addressed_standard(icdev, kSubLockAfi, flags, kBits012, uid);
}

int16_t rf_inventory_read(int32_t icdev, unsigned char flags, unsigned char afi,
                          unsigned char first, unsigned char count, unsigned char *out)
{
    return inventory_read(icdev, kSubInventoryRead, flags, afi, first, count, out);
}

int16_t rf_fast_inventory_read(int32_t icdev, unsigned char flags, unsigned char afi,
                               unsigned char first, unsigned char count, unsigned char *out)
{
    return inventory_read(icdev, kSubFastInventoryRead, flags, afi, first, count, out);
}

int16_t rf_set_EAS(int32_t icdev, unsigned char flags)
{
    return iso_standard(icdev, kSubSetEas, eas_request(flags));
}

int16_t rf_clear_EAS(int32_t icdev, unsigned char flags)
{
    return iso_standard(icdev, kSubClearEas, eas_request(flags));
}

int16_t rf_alarm_EAS(int32_t icdev, unsigned char flags, unsigned char *out)
{
    VicinityArea reply{};
    const int16_t result = iso(icdev, kSubAlarmEas, eas_request(flags), 35, reply);
    if (result != RF_OK)
        return result;
    if (const int16_t status = tag_answer_test(reply); status != RF_OK)
        return status;
    std::memcpy(out, reply.data() + kTagData, kEasSize);
    return RF_OK;
}

int16_t rf_lock_EAS(int32_t icdev, unsigned char flags)
{
    return iso_standard(icdev, kSubLockEas, eas_request(flags));
}

int16_t rf_write_2_blocks(int32_t icdev, unsigned char flags, unsigned char first,
                          const unsigned char *uid, const unsigned char *data)
{
    if (first % 2 != 0)
        return RF_ERR_VALUE_FORMAT;
    RequestData request;
    request.add(request_flags(kFlagsBase, flags, kBits01) | kOptionFlag).add(first);
    add_uid(request, flags & kBits01, uid).add(data, 2 * kBlockSize);
    return iso_standard(icdev, kSubWrite2Blocks, request);
}

int16_t rf_lock_2_blocks(int32_t icdev, unsigned char flags, unsigned char block,
                         const unsigned char *uid)
{
    RequestData request;
    request.add(request_flags(kFlagsBase, flags, kBits01) | kOptionFlag).add(block);
    return iso_standard(icdev, kSubLock2Blocks, add_uid(request, flags & kBits01, uid));
}

int16_t rf_write_single_block(int32_t icdev, unsigned char flags, unsigned char block,
                              const unsigned char *uid, const unsigned char *data)
{
    const unsigned char with_option = flags | kCallerOption;
    // The write's own answer is not needed: the read-back below decides.
    rf_write_mulblock(icdev, with_option, block, 1, uid, data);
    unsigned char read_back[1 + kMaxReplyData] = {};
    if (const int16_t result = rf_read_mulblock(icdev, with_option, block, 1, uid, read_back);
        result != RF_OK)
        return result;
    // The block's four bytes end what was read; fewer than four is no match.
    const std::size_t length = read_back[0];
    if (length < kBlockSize ||
        !std::equal(data, data + kBlockSize, read_back + 1 + length - kBlockSize))
        return RF_ERR_WRITE_CHECK;
    return RF_OK;
}
