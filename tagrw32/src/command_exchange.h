// The one way every command export talks to the reader: one command frame out,
// one reply frame in, on the process-wide protocol state.
#pragma once

#include "host_protocol.h"
#include "serial_port.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace tagrw32 {

// A local reply area large enough for any reply, zeroed.
using ReplyArea = std::array<uint8_t, kMaxReplyData>;

// One command exchange on a port: the command frame out, the reply frame in,
// on one link, so that bytes of the reply that arrive with the last bytes of
// the command's turn are kept for the reply.
class CommandExchange {
public:
    explicit CommandExchange(int32_t handle) : handle_(handle), link_(handle) {}

    // Sends one command frame: 0, RF_ERR_NO_HANDLE, RF_ERR_COMM, or
    // RF_ERR_PARAM when the request does not fit in one frame.
    int16_t send(uint8_t command, std::span<const uint8_t> request);

    // Receives one reply frame into `reply` (its size is the room). A status-0
    // reply with fewer than `required` data bytes gives RF_ERR_COMM.
    int16_t receive(std::span<uint8_t> reply, std::size_t required = 0);

private:
    int32_t handle_;
    SerialLink link_;
};

// send, then receive; the first non-zero result is returned.
int16_t exchange(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                 std::span<uint8_t> reply);
int16_t exchange(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request,
                 std::span<uint8_t> reply);

// For commands whose answer has a fixed size: the reply must fill `answer`
// (a shorter one gives RF_ERR_COMM and leaves `answer` as it was).
int16_t exchange_full(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                      std::span<uint8_t> answer);
int16_t exchange_full(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request,
                      std::span<uint8_t> answer);

// As above for commands whose reply data are not passed on.
int16_t exchange(int32_t handle, uint8_t command, std::span<const uint8_t> request);
int16_t exchange(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request = {});

// For replies the export reads itself: the reply goes to a zeroed local area,
// and after status 0 its first `count` bytes (count <= kMaxReplyData) go to
// `data` (zeros where the reply was shorter).
int16_t read_into(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                  unsigned char *data, std::size_t count);
int16_t read_into(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request,
                  unsigned char *data, std::size_t count);

// For commands whose answer must begin with `expected`: the exchange's own
// result, else `not_echoed` when the answer does not begin so.
int16_t exchange_echoed(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                        uint8_t expected, int16_t not_echoed);

// Data length of the last reply accepted with status 0.
std::size_t last_reply_length();

// An answer that must echo a byte: the last accepted reply carried at least
// one byte and `reply` (where its data went) begins with `expected`.
bool reply_begins_with(std::span<const uint8_t> reply, uint8_t expected);

}  // namespace tagrw32
