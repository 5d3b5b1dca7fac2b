// Bytes over whatever carries the reader's frames.
#pragma once

#include <cstdint>
#include <span>

namespace tagrw32 {

class ByteLink {
public:
    virtual ~ByteLink() = default;
    // Writes one byte; 0 on success, a negative value when nothing was written.
    virtual int put_byte(uint8_t byte) = 0;
    // Writes the bytes in order, each as put_byte would (a byte that cannot be
    // written is skipped); a link may move several in one call. Failures are
    // not reported.
    virtual void put_bytes(std::span<const uint8_t> bytes)
    {
        for (uint8_t b : bytes)
            put_byte(b);
    }
    // Reads one byte: 0..255, or a negative value on failure or time-out.
    virtual int get_byte() = 0;
    // Before a command: lets what was written leave the line (bounded by the
    // write time-out), then drops what arrived and was never read. Written
    // bytes are never dropped.
    virtual void drain_then_clear_input() = 0;
};

}  // namespace tagrw32
