// AT080 tags: request, authentication, 16-byte blocks, value operations with
// commit, halt, keys and AFI. A tag command that changes something is answered
// with its own command byte.
#include "command_exchange.h"
#include "request_data.h"
#include "tagrw32.h"

using namespace tagrw32;

namespace {

// Builds AT080 requests and hands them to the shared exchange helpers in one of two forms.
// Operations that return data go through read_into with a fixed reply length, while those that
// only report success go through confirmed, which expects the command byte back. Longer arguments
// are packed into a RequestData first. No state is kept here between calls.
constexpr uint8_t kCmdRequest = 0x70;
constexpr uint8_t kCmdAuthen = 0x73;
constexpr uint8_t kCmdRead = 0x74;
constexpr uint8_t kCmdWrite = 0x75;
constexpr uint8_t kCmdWriteValue = 0x76;
constexpr uint8_t kCmdReadValue = 0x77;
constexpr uint8_t kCmdDecrement = 0x78;
constexpr uint8_t kCmdIncrement = 0x79;
constexpr uint8_t kCmdCommonDecrement = 0x7A;
constexpr uint8_t kCmdCommit = 0x7B;
constexpr uint8_t kCmdHalt = 0x7C;
constexpr uint8_t kCmdWriteKey = 0x7D;
constexpr uint8_t kCmdWriteAfi = 0x7E;

constexpr std::size_t kBlockSize = 16;
constexpr std::size_t kValueSize = 4;
constexpr std::size_t kAuthenSize = 8;
constexpr std::size_t kKeySize = 4;

// The tag confirms the command by answering with its command byte.
int16_t confirmed(int32_t icdev, uint8_t command, std::span<const uint8_t> request,
                  int16_t not_confirmed)
{
    // The command goes in twice, first as the byte to send and then as the answer to expect.
    // not_confirmed is the caller's own error code, so one unconfirmed operation can be told from
    // another.
    return exchange_echoed(icdev, command, request, command, not_confirmed);
}

RequestData value_request(unsigned char a, unsigned char b, const unsigned char *value)
{
    // Six bytes: a, b, then four from value. Returned by value, so a temporary passed straight to
    // confirmed or read_into lives until that call ends.
    RequestData request;
    request.add(a).add(b).add(value, kValueSize);
    return request;
}

}  // namespace

int16_t at080_request(int32_t icdev, unsigned char *out)
{
    return read_into(icdev, kCmdRequest, {}, out, 4);
}

int16_t at080_authen(int32_t icdev, uint16_t a, unsigned char b, const unsigned char *data)
{
    RequestData request;
    // Gives 2 + 1 + 8 = 11 bytes. data must point to at least 8 readable bytes, as no length is
    // passed in.
    request.add_le16(a).add(b).add(data, kAuthenSize);
    return confirmed(icdev, kCmdAuthen, request, RF_ERR_AT080_AUTHEN);
}

int16_t at080_read(int32_t icdev, unsigned char block, unsigned char *data)
{
    return read_into(icdev, kCmdRead, {block}, data, kBlockSize);
}

int16_t at080_write(int32_t icdev, unsigned char block, const unsigned char *data)
{
    RequestData request;
    // data must hold a full 16 bytes, making a 17-byte request with the block number.
    request.add(block).add(data, kBlockSize);
    return confirmed(icdev, kCmdWrite, request, RF_ERR_WRITE_CHECK);
}

int16_t at080_write_val(int32_t icdev, unsigned char a, unsigned char b,
                        const unsigned char *value)
{
    return confirmed(icdev, kCmdWriteValue, value_request(a, b, value), RF_ERR_AT080_WRITE_VAL);
}

int16_t at080_read_val(int32_t icdev, unsigned char a, unsigned char b, unsigned char *value)
{
    return read_into(icdev, kCmdReadValue, {a, b}, value, kValueSize);
}

int16_t at080_decrement(int32_t icdev, unsigned char a, unsigned char b,
                        const unsigned char *value)
{
    return confirmed(icdev, kCmdDecrement, value_request(a, b, value), RF_ERR_AT080_DECREMENT);
}

int16_t at080_increment(int32_t icdev, unsigned char a, unsigned char b,
                        const unsigned char *value)
{
    return confirmed(icdev, kCmdIncrement, value_request(a, b, value), RF_ERR_AT080_INCREMENT);
}

int16_t at080_common_decrement(int32_t icdev, unsigned char a, unsigned char b,
                               const unsigned char *value, unsigned char *result)
{
    // Sends the same six bytes as at080_decrement but expects four bytes of data back, so it uses
    // read_into and passes no error code of its own.
    return read_into(icdev, kCmdCommonDecrement, value_request(a, b, value), result, kValueSize);
}

int16_t at080_commit(int32_t icdev)
{
    return confirmed(icdev, kCmdCommit, {}, RF_ERR_AT080_COMMIT);
}

int16_t at080_halt(int32_t icdev)
{
    return confirmed(icdev, kCmdHalt, {}, RF_ERR_AT080_HALT);
}

int16_t at080_write_key(int32_t icdev, unsigned char keynr, const unsigned char *key)
{
    RequestData request;
    request.add(keynr).add(key, kKeySize);
    return confirmed(icdev, kCmdWriteKey, request, RF_ERR_AT080_WRITE_KEY);
}

int16_t at080_write_afi(int32_t icdev, uint16_t a, unsigned char b, unsigned char c)
{
    RequestData request;
    request.add_le16(a).add(b).add(c);
    return confirmed(icdev, kCmdWriteAfi, request, RF_ERR_AT080_WRITE_AFI);
}
