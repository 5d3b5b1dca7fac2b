// Byte stuffing of the reader protocol, shared by both ends of the line.
#pragma once

#include "byte_link.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tagrw32 {

inline constexpr uint8_t kStx = 0x02;       // opens a frame transfer
inline constexpr uint8_t kGoAhead = 0x44;   // answer to STX, acknowledgement, escape
inline constexpr uint8_t kEscape = 0x44;
inline constexpr uint8_t kEtx = 0x03;       // put after the escape to end a frame
inline constexpr uint8_t kNak = 0x15;       // a frame whose check failed

// Writes the frame bytes, each 0x44 twice. Write failures are not reported:
// the protocol does not test them.
void write_escaped(ByteLink &link, std::span<const uint8_t> frame);

// Writes the end marker 0x44 followed by `end_byte`.
void write_frame_end(ByteLink &link, uint8_t end_byte = kEtx);

// write_escaped, then write_frame_end, handed to the link in one put_bytes.
void write_frame(ByteLink &link, std::span<const uint8_t> frame, uint8_t end_byte = kEtx);

struct CollectedFrame {
    enum class Outcome { Complete, ReadFailed, Overlong };
    Outcome outcome;
    std::size_t length;  // bytes stored
    int last_value;      // the last value the link delivered
};

// Collects one frame after its go-ahead: stores bytes, turns 0x44 0x44 into one
// 0x44, and ends at 0x44 followed by any other byte (consumed, not stored).
// Fails when a read fails or when a byte would be stored beyond `buffer`.
CollectedFrame collect_frame(ByteLink &link, std::span<uint8_t> buffer);

}  // namespace tagrw32
