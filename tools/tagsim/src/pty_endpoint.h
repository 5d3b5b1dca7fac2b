// The reader's end of a pseudo-terminal; the host opens the other end by path,
// a link in a private folder that goes away when the reader is unplugged.
#pragma once

#include "byte_link.h"

#include <functional>
#include <string>

namespace tagsim {

class PtyEndpoint {
public:
    PtyEndpoint();  // throws std::system_error when no pseudo-terminal can be had
    ~PtyEndpoint();
    PtyEndpoint(const PtyEndpoint &) = delete;
    PtyEndpoint &operator=(const PtyEndpoint &) = delete;

    const std::string &path() const { return path_; }
    int master() const { return master_; }

    // The device vanishes: its path is removed and the line hangs up, so the
    // host's handle fails and the path opens no more. Idempotent.
    void unplug();
    bool plugged() const { return master_ >= 0; }

private:
    int master_ = -1;
    int keeper_ = -1;  // our own handle on the host's end, so it never hangs up
    std::string folder_;  // private folder holding the link
    std::string path_;    // the link to the pseudo-terminal
};

// Byte link on the master side with a settable read time-out; every byte read
// is handed to `on_read` (the wire log).
class PtyLink final : public tagrw32::ByteLink {
public:
    PtyLink(int master, std::function<void(uint8_t)> on_read)
        : master_(master), on_read_(std::move(on_read)) {}
    int put_byte(uint8_t byte) override;
    // One write for all the bytes, as a reader sends a frame without a pause.
    void put_bytes(std::span<const uint8_t> bytes) override;
    int get_byte() override;
    void drain_then_clear_input() override {}
    void set_timeout(int milliseconds) { timeout_ms_ = milliseconds; }
    // Each read first waits this long, as a reader busy elsewhere would.
    void set_read_delay(int milliseconds) { read_delay_ms_ = milliseconds; }

private:
    // False when the line fails or stays full for the time-out.
    bool write_all(std::span<const uint8_t> bytes);

    int master_;
    std::function<void(uint8_t)> on_read_;
    int timeout_ms_ = 1000;
    int read_delay_ms_ = 0;
};

}  // namespace tagsim
