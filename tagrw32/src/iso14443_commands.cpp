// ISO 14443-4 (Mifare PRO and DESFire kind) cards: activation, cascade-level
// anticollision and select, ATS, PPS and block exchange, and the reader's own
// DES command.
#include "command_exchange.h"
#include "library_state.h"
#include "request_data.h"
#include "tagrw32.h"

#include <cstring>

using namespace tagrw32;

namespace {

// 0x58 and 0x59 carry several meanings; the reader model decides which.
constexpr uint8_t kCmdProtocol = 0x58;     // mf2_protocol, rf_anticoll_level, SeekCard
constexpr uint8_t kCmdSelect2 = 0x59;      // rf_select_2, TCL_Command_PPS
constexpr uint8_t kCmdProReset = 0x5A;
constexpr uint8_t kCmdProExchange = 0x5B;
constexpr uint8_t kCmdProHalt = 0x5C;
constexpr uint8_t kCmdAts = 0x6A;
constexpr uint8_t kCmdPps = 0x6B;
constexpr uint8_t kCmdBlockExchange = 0x6C;
constexpr uint8_t kCmdDes = 0xF0;

constexpr uint8_t kPpsAnswer = 0xD0;  // PPSS start nibble; the CID in the low nibble
constexpr std::size_t kProtocolDataLimit = 17;
constexpr std::size_t kProFrameHeader = 4;  // byte 3 is the length of what follows
constexpr std::size_t kProFrameDataLimit = 246;
constexpr std::size_t kDesBlock = 8;

std::span<uint8_t> to_caller(unsigned char *out)
{
    // No length comes from the caller, so every buffer passed here must have room for
    // kMaxReplyData bytes.
    return {out, kMaxReplyData};
}

}  // namespace

int16_t mf2_protocol(int32_t icdev, uint16_t parameter, unsigned char count,
                     const unsigned char *data)
{
    // The limit keeps the request at 2 + 1 + 17 = 20 bytes or fewer. The parameter goes low byte
    // first, so 0x1234 is sent as 0x34, 0x12.
    if (count > kProtocolDataLimit)
        return RF_ERR_PARAM;
    RequestData request;
    request.add_le16(parameter).add(count).add(data, count);
    return exchange(icdev, kCmdProtocol, request);
}

int16_t rf_pro_rst(int32_t icdev, unsigned char *answer)
{
    return exchange(icdev, kCmdProReset, {}, to_caller(answer));
}

int16_t rf_pro_trn(int32_t icdev, const unsigned char *frame, unsigned char *response)
{
    // The frame states its own length, so at least its four header bytes must be readable. A value
    // of 5 in byte 3 sends 9 bytes; the largest accepted frame is 4 + 246 = 250.
    if (frame[3] > kProFrameDataLimit)
        return RF_ERR_PARAM;
    RequestData request;
    request.add(frame, kProFrameHeader + frame[3]);
    return exchange(icdev, kCmdProExchange, request, to_caller(response));
}

int16_t rf_pro_halt(int32_t icdev)
{
    return exchange(icdev, kCmdProHalt);
}

int16_t rf_anticoll_level(int32_t icdev, unsigned char level, unsigned char *serial)
{
    // Shares its command byte with mf2_protocol and SeekCard; here the request is the level byte
    // alone.
    return exchange(icdev, kCmdProtocol, {level}, to_caller(serial));
}

int16_t rf_select_2(int32_t icdev, const unsigned char *serial, unsigned char *answer)
{
    return exchange(icdev, kCmdSelect2, std::span<const uint8_t>(serial, 4), to_caller(answer));
}

int16_t rf_desfile_ats(int32_t icdev, unsigned char cid, unsigned char *ats)
{
    const uint8_t request[1] = {cid};
    // The two halves are called separately so the CID can be stored between them. If the send
    // fails, the previous CID stays in place.
    CommandExchange exchange(icdev);
    if (const int16_t sent = exchange.send(kCmdAts, request); sent != RF_OK)
        return sent;
    // The card now uses this CID, whatever becomes of the reply.
    library_state().desfire_cid = cid;
    return exchange.receive(to_caller(ats));
}

int16_t rf_desfile_pps(int32_t icdev, unsigned char value)
{
    // The expected answer carries the CID stored by rf_desfile_ats, so that call must come first:
    // CID 5 gives 0xD0 | 0x05 = 0xD5.
    const uint8_t expected = static_cast<uint8_t>(library_state().desfire_cid | kPpsAnswer);
    const uint8_t request[1] = {value};
    return exchange_echoed(icdev, kCmdPps, request, expected, RF_ERR_DESFIRE_PPS);
}

int16_t rf_desfile_trn(int32_t icdev, unsigned char first, const unsigned char *data,
                       unsigned char count, unsigned char *response,
                       unsigned char *response_len)
{
    RequestData request;
    request.add(first).add(data, count);
    ReplyArea reply{};
    const int16_t result = exchange(icdev, kCmdBlockExchange, request, reply);
    if (result != RF_OK)
        return result;
    // `first` must come back as the first reply byte. On a mismatch neither `response` nor
    // `response_len` is written.
    if (!reply_begins_with(reply, first))
        return RF_ERR_DESFIRE_TRN;
    // Cannot wrap below zero, because the echo test has just shown at least one byte. A three-byte
    // reply gives a length of 2, the echoed byte being left out.
    const std::size_t length = last_reply_length() - 1;
    *response_len = static_cast<unsigned char>(length);
    if (length > 0)
        std::memcpy(response, reply.data() + 1, length);
    return RF_OK;
}

int16_t SeekCard(int32_t icdev, unsigned char *value)
{
    // The request is empty; on success `value` gets four bytes, zero-filled if the reply is
    // shorter.
    return read_into(icdev, kCmdProtocol, {}, value, 4);
}

int16_t TCL_Command_PPS(int32_t icdev, unsigned char value)
{
    const uint8_t request[1] = {value};
    // Unlike rf_desfile_pps, this expects 0xD0 with a zero low nibble and does not consult the
    // stored CID.
    return exchange_echoed(icdev, kCmdSelect2, request, kPpsAnswer, RF_ERR_TCL_PPS);
}

int16_t des_op(int32_t icdev, unsigned char /*mode*/, const unsigned char *input,
               unsigned char *output)
{
    RequestData request;
    request.add(0).add(input, kDesBlock);
    // The request is nine bytes, a zero and the input block. The result is copied out only after
    // the exchange succeeds, so `output` may be the same buffer as `input` and keeps its contents
    // on failure.
    return read_into(icdev, kCmdDes, request, output, kDesBlock);
}
