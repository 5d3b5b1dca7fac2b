// The host's side of the reader protocol: one command frame out, one reply
// frame in, with the checks, retries and results the exports rely on.
#pragma once

#include "byte_link.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tagrw32 {

// Protocol state; the library keeps one copy for the whole process.
struct FrameState {
    uint8_t frame_seq_no = 0;    // written into the next command frame
    uint8_t check_mode = 0;      // 0 XOR, 1 CRC-16, 0x81 CRC-8
    uint8_t last_reply_len = 0;  // data length of the last reply accepted with status 0
};

inline constexpr std::size_t kCommandFrameSize = 256;  // frame buffer, check included
inline constexpr std::size_t kReplyFrameLimit = 159;   // bytes collected from one reply
inline constexpr std::size_t kMaxReplyData = 155;      // data bytes a reply can carry
inline constexpr int kReplyAttempts = 3;               // tries to receive one reply frame

// Bytes on the line, both ways, of the largest command exchange: STX, go-ahead,
// the command frame with every byte escaped, end marker, answer; then three
// attempts of STX, go-ahead, the collected reply with every byte escaped, end
// marker, acknowledgement or NAK.
inline constexpr std::size_t kMaxExchangeLineBytes =
    1 + 1 + 2 * kCommandFrameSize + 2 + 1 + kReplyAttempts * (1 + 1 + 2 * kReplyFrameLimit + 2 + 1);

// Data bytes one command frame can carry in the given check mode.
std::size_t max_command_data(uint8_t check_mode);

// Sends one command frame. Returns 0, RF_ERR_COMM when the STX write or the
// go-ahead read fails, or RF_ERR_PARAM (before anything is built or sent) when
// the data do not fit in one frame. The sequence number advances as soon as
// the frame is built.
int send_command_frame(ByteLink &link, FrameState &state, uint8_t command,
                       std::span<const uint8_t> data);

// Receives one reply frame in up to three attempts and copies its data, at most
// destination.size() bytes, when its status is 0. Returns 0, the reply's status
// byte, RF_ERR_COMM, or after three failed attempts the last value read. A
// frame that passes its check but is too short to hold status and length, or
// whose length byte claims more data than arrived, gives RF_ERR_COMM; so does a
// last value of 0 after three failed attempts. A reply with status 0 that
// carries fewer than `required` data bytes (the command's whole answer) gives
// RF_ERR_COMM too, copies nothing and leaves last_reply_len as it was.
int receive_reply_frame(ByteLink &link, FrameState &state, std::span<uint8_t> destination,
                        std::size_t required = 0);

}  // namespace tagrw32
