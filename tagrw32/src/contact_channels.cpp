// Transparent channels to the security modules in the reader's contact slots
// and to a contact CPU card: answer to reset, exchange, power off, PPS.
#include "command_exchange.h"
#include "request_data.h"
#include "tagrw32.h"

#include <array>
#include <cstring>

using namespace tagrw32;

namespace {

constexpr uint8_t kCmdSamReset = 0x3C;
constexpr uint8_t kCmdSamExchange = 0x3D;
constexpr uint8_t kCmdSamOff = 0x3E;
constexpr uint8_t kCmdCpuReset = 0x5D;
constexpr uint8_t kCmdCpuExchange = 0x5E;

// Per slot 0 to 3: reset and exchange commands; PPS exists for slots 0 and 1.
constexpr std::array<uint8_t, 4> kSlotReset = {0x08, 0x0A, 0x0C, 0x0E};
constexpr std::array<uint8_t, 4> kSlotExchange = {0x09, 0x0B, 0x0D, 0x0F};
constexpr std::array<uint8_t, 2> kSlotPps = {0x10, 0x11};
constexpr std::array<uint8_t, 4> kSlotTransfer = {0x20, 0x22, 0x24, 0x26};

constexpr std::size_t kPpsSize = 2;

std::span<uint8_t> to_caller(unsigned char *out)
{
    return {out, kMaxReplyData};
}

// [byte 0, byte 1, n = byte 2, the n bytes after them]: the caller's third
// byte is the length of what follows.
int16_t block_exchange(int32_t icdev, uint8_t command, const unsigned char *apdu,
                       unsigned char *response)
{
    RequestData request;
    request.add(apdu, 3u + apdu[2]);
    return exchange(icdev, command, request, to_caller(response));
}

}  // namespace

int16_t rf_sam_rst(int32_t icdev, unsigned char baud, unsigned char *answer)
{
    return exchange(icdev, kCmdSamReset, {baud}, to_caller(answer));
}

int16_t rf_sam_trn(int32_t icdev, const unsigned char *apdu, unsigned char *response)
{
    return block_exchange(icdev, kCmdSamExchange, apdu, response);
}

int16_t rf_sam_off(int32_t icdev)
{
    return exchange(icdev, kCmdSamOff);
}

int16_t rf_cpu_rst(int32_t icdev, unsigned char baud, unsigned char *answer)
{
    return exchange(icdev, kCmdCpuReset, {baud}, to_caller(answer));
}

int16_t rf_cpu_trn(int32_t icdev, const unsigned char *apdu, unsigned char *response)
{
    return block_exchange(icdev, kCmdCpuExchange, apdu, response);
}

int16_t rf_sam_sel_rst(int32_t icdev, unsigned char slot, unsigned char baud,
                       unsigned char *answer)
{
    if (slot >= kSlotReset.size())
        return RF_ERR_PARAM;
    return exchange(icdev, kSlotReset[slot], {baud}, to_caller(answer));
}

int16_t rf_sam_sel_trn(int32_t icdev, unsigned char slot, const unsigned char *apdu,
                       unsigned char *response)
{
    if (slot >= kSlotExchange.size())
        return RF_ERR_PARAM;
    return block_exchange(icdev, kSlotExchange[slot], apdu, response);
}

int16_t rf_sam_sel_pps(int32_t icdev, unsigned char slot, const unsigned char *pps)
{
    if (slot >= kSlotPps.size())
        return RF_ERR_PARAM;
    return exchange(icdev, kSlotPps[slot], std::span<const uint8_t>(pps, kPpsSize));
}

int16_t rf_sam_sel_trans(int32_t icdev, unsigned char slot, const unsigned char *data,
                         unsigned char count, unsigned char *response,
                         unsigned char response_len)
{
    if (slot >= kSlotTransfer.size())
        return RF_ERR_PARAM;
    RequestData request;
    request.add(count).add(response_len).add(data, count);
    // The caller asks for `response_len` bytes: the reply's, then zeros.
    std::array<uint8_t, 256> reply{};
    const int16_t result = exchange(icdev, kSlotTransfer[slot], request,
                                    std::span(reply.data(), kMaxReplyData));
    if (result == RF_OK)
        std::memcpy(response, reply.data(), response_len);
    return result;
}
