// ISO 14443 type B cards and the dual-interface type B commands, and the
// AT88RF020 memory tag whose frames travel through the type B exchange.
#include "byte_order.h"
#include "command_exchange.h"
#include "request_data.h"
#include "tagrw32.h"

#include <array>
#include <cstring>

using namespace tagrw32;

namespace {

constexpr uint8_t kCmdSelectProtocol = 0x60;
constexpr uint8_t kCmdRequestB = 0x61;
constexpr uint8_t kCmdAttrib = 0x63;
constexpr uint8_t kCmdApduExchange = 0x64;
constexpr uint8_t kCmdDualRequestB = 0x80;
constexpr uint8_t kCmdDualAttrib = 0x82;
constexpr uint8_t kCmdDualApduExchange = 0x83;

constexpr uint8_t kHaltB = 0x50;
constexpr std::size_t kDualDataLimit = 246;

// The type B exchange reply: three header bytes, the answer length, then the
// card's answer.
constexpr std::size_t kAnswerLength = 3;
constexpr std::size_t kAnswer = 4;

// AT88RF020 frame and answer.
constexpr std::size_t kTagFrameSize = 10;
constexpr std::size_t kTagEcho = kAnswer;       // the echoed opcode
constexpr std::size_t kTagStatus = kAnswer + 1;
constexpr std::size_t kTagData = kAnswer + 2;
enum TagOperation : uint8_t {
    kTagLock = 2,
    kTagWrite = 3,
    kTagRead = 4,
    kTagCheck = 6,
    kTagDeselect = 10,
    kTagCount = 14,
};

using TagFrame = std::array<uint8_t, kTagFrameSize>;

TagFrame tag_frame(uint8_t block, TagOperation operation)
{
    TagFrame frame{};
    frame[0] = static_cast<uint8_t>(block * 16 + operation);
    return frame;
}

// Puts an AT88RF020 frame through the type B exchange into `reply`. An answer
// that does not echo the opcode is no answer to this frame: RF_ERR_COMM, with
// nothing passed on.
int16_t tag_exchange(int32_t icdev, const TagFrame &frame, ReplyArea &reply)
{
    RequestData request;
    request.add(0).add(0).add(0).add(kTagFrameSize).add(frame.data(), frame.size());
    const int16_t result = exchange(icdev, kCmdApduExchange, request, reply);
    if (result != RF_OK)
        return result;
    const bool echoed = last_reply_length() > kTagEcho && reply[kTagEcho] == frame[0];
    return echoed ? RF_OK : RF_ERR_COMM;
}

// Write, lock, check, deselect and count: a status whose low nibble is not
// zero is the result.
int16_t tag_command(int32_t icdev, const TagFrame &frame)
{
    ReplyArea reply{};
    if (const int16_t result = tag_exchange(icdev, frame, reply); result != RF_OK)
        return result;
    const uint8_t status = reply[kTagStatus];
    return (status & 0x0F) != 0 ? status : RF_OK;
}

}  // namespace

int16_t rf_select_protocal(int32_t icdev, unsigned char protocol)
{
    return exchange(icdev, kCmdSelectProtocol, {protocol});
}

int16_t rf_requestb(int32_t icdev, unsigned char a, unsigned char b, unsigned char c,
                    unsigned char *answer)
{
    return exchange(icdev, kCmdRequestB, {a, b, c}, std::span<uint8_t>(answer, kMaxReplyData));
}

int16_t rf_attrib(int32_t icdev, uint32_t pupi, unsigned char p4, unsigned char p1,
                  unsigned char p2, unsigned char p3)
{
    RequestData request;
    request.add_le32(pupi).add(p1).add(p2).add(p3).add(p4);
    return exchange(icdev, kCmdAttrib, request);
}

int16_t rf_apdu_trn(int32_t icdev, unsigned char h0, unsigned char h1, unsigned char h2,
                    unsigned char count, const unsigned char *data, unsigned char *response)
{
    RequestData request;
    request.add(h0).add(h1).add(h2).add(count).add(data, count);
    return exchange(icdev, kCmdApduExchange, request,
                    std::span<uint8_t>(response, kMaxReplyData));
}

int16_t rf_haltb(int32_t icdev, uint32_t pupi)
{
    uint8_t halt[5] = {kHaltB};
    put_le32(halt + 1, pupi);
    ReplyArea reply{};
    const int16_t result = rf_apdu_trn(icdev, 0, 0, 0, sizeof halt, halt, reply.data());
    if (result != RF_OK)
        return result;
    return reply[kAnswer];
}

int16_t rf_dual_requestb(int32_t icdev, unsigned char value, uint32_t *answer)
{
    ReplyArea reply{};
    const int16_t result = exchange(icdev, kCmdDualRequestB, {value}, reply);
    if (result == RF_OK)
        *answer = get_le32(reply.data() + 1);
    return result;
}

int16_t rf_dual_attrib(int32_t icdev)
{
    return exchange(icdev, kCmdDualAttrib);
}

int16_t rf_dual_apdu_trn(int32_t icdev, unsigned char count, const unsigned char *data,
                         unsigned char *response_len, unsigned char *response)
{
    if (count > kDualDataLimit)
        return RF_ERR_PARAM;
    RequestData request;
    request.add(0).add(0).add(0).add(count).add(data, count);
    ReplyArea reply{};
    const int16_t result = exchange(icdev, kCmdDualApduExchange, request, reply);
    if (result != RF_OK)
        return result;
    const std::size_t length = reply[kAnswerLength];
    // An answer length beyond what the reply carried is a malformed reply.
    if (kAnswer + length > last_reply_length())
        return RF_ERR_COMM;
    *response_len = static_cast<unsigned char>(length);
    if (length > 0)
        std::memcpy(response, reply.data() + kAnswer, length);
    return RF_OK;
}

int16_t at88rf020_read(int32_t icdev, unsigned char block, unsigned char b, unsigned char *data)
{
    TagFrame frame = tag_frame(block, kTagRead);
    frame[1] = b;
    ReplyArea reply{};
    if (const int16_t result = tag_exchange(icdev, frame, reply); result != RF_OK)
        return result;
    if (reply[kTagStatus] != b)
        return reply[kTagStatus];
    const std::size_t length = reply[kAnswerLength];
    // The answer length counts the echo and the status; it must lie within the reply.
    if (length < 2 || kAnswer + length > last_reply_length())
        return RF_ERR_COMM;
    if (length > 2)
        std::memcpy(data, reply.data() + kTagData, length - 2);
    return RF_OK;
}

int16_t at88rf020_write(int32_t icdev, unsigned char block, unsigned char b,
                        const unsigned char *data)
{
    TagFrame frame = tag_frame(block, kTagWrite);
    frame[1] = b;
    std::memcpy(frame.data() + 2, data, 8);
    return tag_command(icdev, frame);
}

int16_t at88rf020_lock(int32_t icdev, unsigned char block, const unsigned char *lock)
{
    TagFrame frame = tag_frame(block, kTagLock);
    std::memcpy(frame.data() + 6, lock, 4);
    return tag_command(icdev, frame);
}

int16_t at88rf020_check(int32_t icdev, unsigned char block, const unsigned char *password)
{
    TagFrame frame = tag_frame(block, kTagCheck);
    std::memcpy(frame.data() + 2, password, 8);
    return tag_command(icdev, frame);
}

int16_t at88rf020_deselect(int32_t icdev, unsigned char block)
{
    return tag_command(icdev, tag_frame(block, kTagDeselect));
}

int16_t at88rf020_count(int32_t icdev, unsigned char block, const unsigned char *count)
{
    TagFrame frame = tag_frame(block, kTagCount);
    std::memcpy(frame.data() + 4, count, 6);
    return tag_command(icdev, frame);
}
