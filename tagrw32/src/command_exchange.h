// The one way every command export talks to the reader: one command frame out,
// one reply frame in, on the process-wide protocol state.
#pragma once

#include "host_protocol.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace tagrw32 {

// A local reply area large enough for any reply, zeroed.
using ReplyArea = std::array<uint8_t, kMaxReplyData>;

// Sends one command frame: 0, RF_ERR_NO_HANDLE, RF_ERR_COMM, or RF_ERR_PARAM
// when the request does not fit in one frame.
int16_t send_command(int32_t handle, uint8_t command, std::span<const uint8_t> request);

// Receives one reply frame into `reply` (its size is the room).
int16_t receive_reply(int32_t handle, std::span<uint8_t> reply);

// send_command, then receive_reply; the first non-zero result is returned.
int16_t exchange(int32_t handle, uint8_t command, std::span<const uint8_t> request,
                 std::span<uint8_t> reply);
int16_t exchange(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request,
                 std::span<uint8_t> reply);

// As above for commands whose reply data are not passed on.
int16_t exchange(int32_t handle, uint8_t command, std::span<const uint8_t> request);
int16_t exchange(int32_t handle, uint8_t command, std::initializer_list<uint8_t> request = {});

}  // namespace tagrw32
