// POSIX serial port: opening and configuring the reader's port, and the byte
// link the frame protocol runs on.
#pragma once

#include "byte_link.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tagrw32 {

// "COM1" to "COM32" for port indexes 0 to 31; any other index gives "COM1".
std::string com_port_name(int16_t index);

// The device behind a COM name: the environment variable TAGRW32_COM<n> when it
// is set and not empty, else /dev/ttyS<n-1>.
std::string com_device_path(const std::string &com_name);

// 1200, 9600, 14400, 19200, 28800, 38400, 57600 and 115200 are kept; any other
// rate gives 9600.
uint32_t supported_baud(uint32_t baud);

// Opens the device exclusively in raw mode (8N1, no flow control, no byte
// translated, no signals). Returns the handle (never 0) or RF_ERR_PORT_OPEN,
// RF_ERR_PORT_BUSY, RF_ERR_PORT_GETSTATE, RF_ERR_PORT_SETSTATE.
int32_t open_serial_port(const std::string &device, uint32_t baud);

// 0, or RF_ERR_PORT_CLOSE when the handle cannot be closed.
int32_t close_serial_port(int32_t handle);

// Byte link on an open port: 2 s for each byte awaited, 700 ms for each byte
// written, and for the whole exchange the link serves exchange_limit_ms at the
// port's rate, counted from the link's making: a reader that keeps every byte
// within its own limit but dribbles them, or sends noise without end, cannot
// hold a call longer. Past that limit nothing is waited for: a byte awaited is
// only one already there, a byte written only one the line takes at once. A handle that is not a terminal (a regular file, a closed
// descriptor) moves no byte, and a line that hangs up fails at once; both give
// RF_ERR_COMM. One read takes every byte that has arrived and get_byte hands
// them out one by one, so a byte already there is never waited for and the
// wait for the next one starts when it is asked for; put_bytes writes as many
// as the line takes in one call. Unread bytes live as long as the link: one
// link serves one command exchange.
class SerialLink final : public ByteLink {
public:
    explicit SerialLink(int32_t handle);

    // The longest one command exchange may take at `baud` bits per second:
    // two read time-outs (the reader working on the card before it answers, a
    // reply cut short and sent again) and the line time of the largest
    // exchange (kMaxExchangeLineBytes, ten bits a byte). An unknown rate (0)
    // counts as 9600.
    static int exchange_limit_ms(uint32_t baud);
    int put_byte(uint8_t byte) override;
    void put_bytes(std::span<const uint8_t> bytes) override;
    int get_byte() override;
    // Waits until the driver's output queue is empty, at most the write
    // time-out, then drops unread input, read or not.
    void drain_then_clear_input() override;

    static constexpr int kReadTimeoutMs = 2000;
    static constexpr int kWriteTimeoutMs = 700;
    static constexpr std::size_t kInputQueueSize = 1024;

private:
    using Clock = std::chrono::steady_clock;
    // The end of a wait of `timeout_ms` from now, never past the exchange's end.
    Clock::time_point wait_end(int timeout_ms) const;

    int fd_;
    bool terminal_;
    Clock::time_point exchange_end_;
    std::array<uint8_t, kInputQueueSize> input_;
    std::size_t input_next_ = 0;  // next byte get_byte hands out
    std::size_t input_end_ = 0;   // end of what the last read took
};

}  // namespace tagrw32
