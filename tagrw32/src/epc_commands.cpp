// EPC tags: poll with a mask, write, password, destroy. Reader command 0x21
// carries a sub-command byte first.
#include "command_exchange.h"
#include "request_data.h"
#include "tagrw32.h"

using namespace tagrw32;

namespace {

constexpr uint8_t kCmdEpc = 0x21;

constexpr uint8_t kSubPoll = 0;
constexpr uint8_t kSubWrite = 1;
constexpr uint8_t kSubWritePassword = 2;
constexpr uint8_t kSubDestroy = 3;

constexpr std::size_t kPollResultSize = 21;
constexpr std::size_t kPasswordSize = 3;

}  // namespace

// `mask_len` is sent and also counts the bytes taken from `mask`. On success all 21 bytes of
// `result` are written, with zeros after a shorter reply; on failure none are.
int16_t EPC_poll(int32_t icdev, unsigned char mask_len, const unsigned char *mask,
                 unsigned char *result)
{
    RequestData request;
    request.add(kSubPoll).add(mask_len).add(mask, mask_len);
    return read_into(icdev, kCmdEpc, request, result, kPollResultSize);
}

int16_t EPC_write(int32_t icdev, unsigned char value, unsigned char count,
                  const unsigned char *data)
{
    RequestData request;
    // `count` goes out ahead of the data it measures: two data bytes make a five-byte request, [1,
    // value, 2, d0, d1].
    request.add(kSubWrite).add(value).add(count).add(data, count);
    return exchange(icdev, kCmdEpc, request);
}

int16_t EPC_write_password(int32_t icdev, const unsigned char *password)
{
    RequestData request;
    request.add(kSubWritePassword).add(password, kPasswordSize);
    return exchange(icdev, kCmdEpc, request);
}

int16_t EPC_destroy(int32_t icdev, const unsigned char *a, const unsigned char *b,
                    const unsigned char *c)
{
    RequestData request;
    // The three arrays are read at fixed lengths, so the caller must supply 14, 5 and 3 bytes;
    // with the sub-command the request is 23 bytes.
    request.add(kSubDestroy).add(a, 14).add(b, 5).add(c, kPasswordSize);
    return exchange(icdev, kCmdEpc, request);
}
