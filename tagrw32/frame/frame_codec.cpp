#include "frame_codec.h"

namespace tagrw32 {

void write_escaped(ByteLink &link, std::span<const uint8_t> frame)
{
    for (uint8_t b : frame) {
        link.put_byte(b);
        if (b == kEscape)
            link.put_byte(b);
    }
}

void write_frame_end(ByteLink &link, uint8_t end_byte)
{
    link.put_byte(kEscape);
    link.put_byte(end_byte);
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
        if (stored == buffer.size())
            return {CollectedFrame::Outcome::Overlong, stored, value};
        buffer[stored++] = static_cast<uint8_t>(value);
    }
}

}  // namespace tagrw32
