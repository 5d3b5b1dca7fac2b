// A card reader on a pseudo-terminal: it answers the reader's frame protocol
// (all three check modes) on behalf of a ReaderDevice, can be told to garble
// its replies, and records what the host sent.
#pragma once

#include "tagsim/reader_device.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tagsim {

class PtyEndpoint;
class PtyLink;

// A command frame as the reader accepted it.
struct CommandFrame {
    uint8_t sequence = 0;
    uint8_t command = 0;
    std::vector<uint8_t> data;
};

// How one transmission of a reply goes wrong.
struct Fault {
    enum class Kind { BadCheck, StrayBytes, Silence, EndByte, RawFrame, Overlong, CutOff, HangUp, Noise };
    Kind kind = Kind::BadCheck;
    std::vector<uint8_t> bytes;
    std::size_t count = 0;
    uint8_t value = 0;

    static Fault bad_check();                            // the check byte is wrong
    static Fault stray_bytes(std::vector<uint8_t> bytes);  // sent ahead of the STX
    static Fault silence();                              // no reply at all
    static Fault end_byte(uint8_t byte);                 // the frame ends 0x44 <byte>
    static Fault raw_frame(std::vector<uint8_t> frame);  // these bytes (check included) go out as the frame
    static Fault overlong(std::size_t length, uint8_t fill);  // a frame of `length` fill bytes
    static Fault cut_off(std::size_t after);             // the line goes quiet after that many frame bytes
    static Fault hang_up(std::size_t after);             // the reader is unplugged after that many frame bytes
    static Fault noise(std::vector<uint8_t> bytes);      // these bytes go out in place of the reply
};

class Simulator {
public:
    Simulator();  // opens a pseudo-terminal and starts answering on it
    ~Simulator();
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    // The device path the host opens (point TAGRW32_COM<n> at it).
    const std::string &device_path() const;

    // Runs `action` on the reader with the simulator held still.
    template <typename Action>
    decltype(auto) with_reader(Action &&action)
    {
        std::lock_guard lock(mutex_);
        return action(device_);
    }

    void set_check_mode(uint8_t mode);
    uint8_t check_mode() const;

    // Faults apply to the coming reply transmissions, one each, in order. A
    // reply is sent again on NAK, three transmissions at most.
    void queue_fault(Fault fault);
    // The first transmission of the next reply to `command` goes wrong this
    // way, ahead of the faults queued above.
    void queue_fault_on(uint8_t command, Fault fault);

    // The reader vanishes now, between commands: its device path is removed
    // and the line hangs up, so the host's handle fails and the path opens no
    // more. It stays gone; a Fault::hang_up does the same inside a reply.
    void unplug();
    bool plugged() const;
    // The next reply to `command` is `reply`; the command is not carried out.
    void override_reply(uint8_t command, Reply reply);

    // From now on the reader takes each byte `delay_ms` late, and, like a plain
    // reader, takes whatever byte answers its reply frame as that answer: an
    // STX there is not the start of the next command. A host that drops its
    // acknowledgement then loses its next command.
    void set_slow_reader(int delay_ms);

    // Receives a line for each beep, display, lock change and block access.
    void set_event_listener(std::function<void(const std::string &)> listener);

    // Returns once every byte the host has written so far has been handled.
    void wait_idle();
    // What the host wrote, and the command frames accepted, since the last take.
    std::vector<uint8_t> take_host_bytes();
    std::vector<CommandFrame> take_commands();

private:
    enum class Outcome { Acknowledged, Rejected, NoAnswer, HostRestarted, Unplugged };

    void run();
    void serve_command(PtyLink &link);
    void send_reply(PtyLink &link, uint8_t command, uint8_t sequence, const Reply &reply, uint8_t mode);
    Outcome transmit(PtyLink &link, std::vector<uint8_t> frame, const Fault *fault, uint8_t mode);
    std::optional<Fault> next_fault(std::optional<uint8_t> command);
    void close_line();
    // Carries out a pending unplug; true once the reader is gone.
    bool unplugged_now();
    void report(uint8_t command, const std::vector<uint8_t> &data, const Reply &reply);

    std::unique_ptr<PtyEndpoint> pty_;
    mutable std::mutex mutex_;
    std::condition_variable quiet_;
    ReaderDevice device_;
    uint8_t check_mode_ = 0;
    std::deque<Fault> faults_;
    std::map<uint8_t, std::deque<Fault>> command_faults_;
    bool unplug_requested_ = false;
    bool plugged_ = true;
    std::map<uint8_t, std::deque<Reply>> overrides_;
    std::vector<uint8_t> host_bytes_;
    std::vector<CommandFrame> commands_;
    std::function<void(const std::string &)> listener_;
    uint64_t quiet_ticks_ = 0;
    bool restart_pending_ = false;
    std::atomic<int> read_delay_ms_{0};  // 0: a prompt reader that takes an STX as a new command
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace tagsim
