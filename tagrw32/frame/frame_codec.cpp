/*
 * Turns frames into the escaped byte stream on the line and back. Writers double each 0x44 in the
 * frame, so a single 0x44 before another byte can only be the end marker. collect_frame undoes
 * this one byte at a time and reports why it stopped; header and check bytes are left to its
 * caller.
 */
#include "frame_codec.h"

#include <vector>

namespace tagrw32 {

namespace {

std::vector<uint8_t> escaped(std::span<const uint8_t> frame)
{
    std::vector<uint8_t> bytes;
    // Worst case: every byte doubled, plus the two end marker bytes write_frame appends.
    bytes.reserve(2 * frame.size() + 2);
    for (uint8_t b : frame) {
        bytes.push_back(b);
        if (b == kEscape)
            bytes.push_back(b);
    }
    return bytes;
}

}  // namespace

void write_escaped(ByteLink &link, std::span<const uint8_t> frame)
{
    link.put_bytes(escaped(frame));
}

void write_frame_end(ByteLink &link, uint8_t end_byte)
{
    const uint8_t end[] = {kEscape, end_byte};
    link.put_bytes(end);
}

void write_frame(ByteLink &link, std::span<const uint8_t> frame, uint8_t end_byte)
{
    // 01 44 05 goes out as 01 44 44 05 44 03 with the default end byte.
    std::vector<uint8_t> bytes = escaped(frame);
    bytes.push_back(kEscape);
    bytes.push_back(end_byte);
    link.put_bytes(bytes);
}

CollectedFrame collect_frame(ByteLink &link, std::span<uint8_t> buffer)
{
    std::size_t stored = 0;
    for (;;) {
        int value = link.get_byte();
        if (value < 0)
            return {CollectedFrame::Outcome::ReadFailed, stored, value};
        if (value == kEscape) {
            value = link.get_byte();
            if (value < 0)
                return {CollectedFrame::Outcome::ReadFailed, stored, value};
            if (value != kEscape)
                return {CollectedFrame::Outcome::Complete, stored, value};
        }
        // Tested only when a byte is about to be stored, so a frame that exactly fills the buffer
        // can still complete.
        if (stored == buffer.size())
            return {CollectedFrame::Outcome::Overlong, stored, value};
        buffer[stored++] = static_cast<uint8_t>(value);
    }
}

}  // namespace tagrw32
