/*
 * Plays the reader's end of a serial line on a pseudo-terminal, from a thread of its own. run()
 * waits for an STX and calls serve_command(), which collects and checks one frame, takes its reply
 * from a queued override or from device_, and has send_reply() transmit it, damaged by a queued
 * fault if there is one. The public methods run on the caller's thread and share the queues, logs
 * and line state with that thread under mutex_. Callers learn through quiet_ that the thread has
 * gone idle or the line is down.
 */
#include "tagsim/simulator.h"

#include "frame_check.h"
#include "frame_codec.h"
#include "host_protocol.h"
#include "pty_endpoint.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace tagsim {

namespace {

// Also sets how soon the idle loop notices stopping_ or an unplug request.
constexpr int kIdlePollMs = 20;
constexpr int kTransferWaitMs = 1000;
constexpr int kTransmissions = 3;
// Three header bytes and at most 255 data bytes make 258, which leaves 42 for the check bytes.
constexpr std::size_t kCommandBufferSize = 300;

std::string hex(const std::vector<uint8_t> &bytes)
{
    std::string text;
    char digits[4];
    for (uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        text += digits;
    }
    return text;
}

}  // namespace

Fault Fault::bad_check() { return {Kind::BadCheck, {}, 0, 0}; }
Fault Fault::stray_bytes(std::vector<uint8_t> bytes) { return {Kind::StrayBytes, std::move(bytes), 0, 0}; }
Fault Fault::silence() { return {Kind::Silence, {}, 0, 0}; }
Fault Fault::end_byte(uint8_t byte) { return {Kind::EndByte, {}, 0, byte}; }
Fault Fault::raw_frame(std::vector<uint8_t> frame) { return {Kind::RawFrame, std::move(frame), 0, 0}; }
Fault Fault::overlong(std::size_t length, uint8_t fill) { return {Kind::Overlong, {}, length, fill}; }
Fault Fault::cut_off(std::size_t after) { return {Kind::CutOff, {}, after, 0}; }
Fault Fault::hang_up(std::size_t after) { return {Kind::HangUp, {}, after, 0}; }
Fault Fault::noise(std::vector<uint8_t> bytes) { return {Kind::Noise, std::move(bytes), 0, 0}; }

Simulator::Simulator() : pty_(std::make_unique<PtyEndpoint>())
{
    // The thread starts last because run() uses pty_ and the other members at once.
    thread_ = std::thread([this] { run(); });
}

Simulator::~Simulator()
{
    stopping_ = true;
    thread_.join();
}

const std::string &Simulator::device_path() const
{
    return pty_->path();
}

void Simulator::set_check_mode(uint8_t mode)
{
    std::lock_guard lock(mutex_);
    check_mode_ = mode;
}

uint8_t Simulator::check_mode() const
{
    std::lock_guard lock(mutex_);
    return check_mode_;
}

void Simulator::queue_fault(Fault fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void Simulator::queue_fault_on(uint8_t command, Fault fault)
{
    std::lock_guard lock(mutex_);
    command_faults_[command].push_back(std::move(fault));
}

// Only files a request: the simulator's thread closes the line between two commands, and this
// waits for it. An event listener runs on that same thread and so must not call this or
// wait_idle(), which would wait forever.
void Simulator::unplug()
{
    std::unique_lock lock(mutex_);
    unplug_requested_ = true;
    quiet_.wait(lock, [&] { return !plugged_; });
}

bool Simulator::plugged() const
{
    std::lock_guard lock(mutex_);
    return plugged_;
}

bool Simulator::unplugged_now()
{
    std::lock_guard lock(mutex_);
    if (unplug_requested_ && plugged_) {
        pty_->unplug();
        plugged_ = false;
    }
    if (plugged_)
        return false;
    // Ticks go on while unplugged so that wait_idle() still returns.
    ++quiet_ticks_;
    quiet_.notify_all();
    return true;
}

void Simulator::close_line()
{
    pty_->unplug();
    std::lock_guard lock(mutex_);
    plugged_ = false;
    quiet_.notify_all();
}

// An override is used once, in queue order, and keeps the command from device_: no device state
// changes and no event is reported.
void Simulator::override_reply(uint8_t command, Reply reply)
{
    std::lock_guard lock(mutex_);
    overrides_[command].push_back(std::move(reply));
}

void Simulator::set_slow_reader(int delay_ms)
{
    // A delay other than 0 also stops transmit() from taking an STX as a restart.
    read_delay_ms_ = delay_ms;
}

void Simulator::set_event_listener(std::function<void(const std::string &)> listener)
{
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void Simulator::wait_idle()
{
    std::unique_lock lock(mutex_);
    // A tick later than this call is needed, so silence counted earlier does not satisfy the wait.
    const uint64_t target = quiet_ticks_ + 1;
    quiet_.wait(lock, [&] { return quiet_ticks_ >= target; });
}

std::vector<uint8_t> Simulator::take_host_bytes()
{
    // wait_idle() locks mutex_ itself and so has to finish before the lock below is taken.
    wait_idle();
    std::lock_guard lock(mutex_);
    return std::exchange(host_bytes_, {});
}

std::vector<CommandFrame> Simulator::take_commands()
{
    wait_idle();
    std::lock_guard lock(mutex_);
    return std::exchange(commands_, {});
}

std::optional<Fault> Simulator::next_fault(std::optional<uint8_t> command)
{
    std::lock_guard lock(mutex_);
    if (command) {
        auto aimed = command_faults_.find(*command);
        if (aimed != command_faults_.end() && !aimed->second.empty()) {
            Fault fault = std::move(aimed->second.front());
            aimed->second.pop_front();
            return fault;
        }
    }
    if (faults_.empty())
        return std::nullopt;
    Fault fault = std::move(faults_.front());
    faults_.pop_front();
    return fault;
}

void Simulator::run()
{
    // The callback locks mutex_, so no code may read from the link while holding it.
    PtyLink link(pty_->master(), [this](uint8_t byte) {
        std::lock_guard lock(mutex_);
        host_bytes_.push_back(byte);
    });
    while (!stopping_) {
        if (unplugged_now()) {
            // The descriptor number is no longer ours: nothing more is read.
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdlePollMs));
            continue;
        }
        link.set_read_delay(read_delay_ms_);
        int byte;
        // transmit() has already consumed the host's STX, so the loop acts as if it had just
        // arrived.
        if (restart_pending_) {
            restart_pending_ = false;
            byte = tagrw32::kStx;
        } else {
            link.set_timeout(kIdlePollMs);
            byte = link.get_byte();
        }
        if (byte < 0) {
            std::lock_guard lock(mutex_);
            ++quiet_ticks_;
            quiet_.notify_all();
            continue;
        }
        if (byte == tagrw32::kStx) {
            link.set_timeout(kTransferWaitMs);
            serve_command(link);
        }
    }
}

void Simulator::serve_command(PtyLink &link)
{
    using namespace tagrw32;
    link.put_byte(kGoAhead);
    std::array<uint8_t, kCommandBufferSize> buffer;
    const CollectedFrame collected = collect_frame(link, buffer);
    if (collected.outcome != CollectedFrame::Outcome::Complete)
        return;
    // Read once and used for both the command and its reply, so a change in between cannot split
    // the pair.
    const uint8_t mode = check_mode();
    const std::span<const uint8_t> frame(buffer.data(), collected.length);
    const std::size_t check = check_size(mode);
    // frame[2] is the data length, read only after the size test. With one check byte, 5 data
    // bytes make 9 in all. A refused frame is not logged in commands_, and the loop waits for a
    // new STX.
    if (!check_passes(mode, frame) || frame.size() < 3 + check ||
        frame[2] != frame.size() - 3 - check) {
        link.put_byte(kNak);
        return;
    }
    link.put_byte(kGoAhead);

    CommandFrame command{frame[0], frame[1], {frame.begin() + 3, frame.end() - check}};
    Reply reply;
    std::optional<uint8_t> new_mode;
    bool carried_out = false;
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(command);
        auto overridden = overrides_.find(command.command);
        if (overridden != overrides_.end() && !overridden->second.empty()) {
            reply = std::move(overridden->second.front());
            overridden->second.pop_front();
        } else {
            reply = device_.process(command.command, command.data);
            new_mode = device_.take_requested_check_mode();
            carried_out = true;
        }
    }
    // Called outside the lock, so a listener may use queue_fault() and other methods that lock
    // mutex_.
    if (carried_out)
        report(command.command, command.data, reply);
    send_reply(link, command.command, command.sequence, reply, mode);
    // The new mode applies only after the reply has gone out under the old one, the mode in which
    // the host sent the command.
    if (new_mode)
        set_check_mode(*new_mode);
}

void Simulator::send_reply(PtyLink &link, uint8_t command, uint8_t sequence, const Reply &reply,
                           uint8_t mode)
{
    const std::size_t length = std::min(reply.data.size(), tagrw32::kMaxReplyData);
    std::vector<uint8_t> frame = {sequence, reply.status, static_cast<uint8_t>(length)};
    frame.insert(frame.end(), reply.data.begin(), reply.data.begin() + length);
    const std::size_t body = frame.size();
    // The frame grows before compute_check() gets a pointer into it, as resizing may move the
    // bytes. The check covers only the first body bytes.
    frame.resize(body + tagrw32::check_size(mode));
    tagrw32::compute_check(mode, std::span(frame.data(), body), frame.data() + body);

    for (int transmission = 0; transmission < kTransmissions; ++transmission) {
        // A fault aimed at the command hits only the first transmission; repeats draw from the
        // general queue. Only a NAK leads to a repeat, at most two.
        const std::optional<Fault> fault =
            next_fault(transmission == 0 ? std::optional<uint8_t>(command) : std::nullopt);
        // transmit() damages its own copy of the frame, so a repeat starts from the intact one.
        const Outcome outcome = transmit(link, frame, fault ? &*fault : nullptr, mode);
        if (outcome == Outcome::Rejected)
            continue;
        if (outcome == Outcome::Unplugged)
            close_line();
        if (outcome == Outcome::HostRestarted)
            restart_pending_ = true;
        return;
    }
}

Simulator::Outcome Simulator::transmit(PtyLink &link, std::vector<uint8_t> frame,
                                       const Fault *fault, uint8_t)
{
    using namespace tagrw32;
    // A prompt reader takes an STX in place of an answer as the host starting over.
    const bool restart_on_stx = read_delay_ms_ == 0;
    uint8_t end = kEtx;
    bool cut = false;
    bool hang_up = false;
    if (fault) {
        switch (fault->kind) {
        case Fault::Kind::Silence:
            return Outcome::NoAnswer;
        case Fault::Kind::Noise:
            for (uint8_t b : fault->bytes)
                link.put_byte(b);
            return Outcome::NoAnswer;
        case Fault::Kind::StrayBytes:
            for (uint8_t b : fault->bytes)
                link.put_byte(b);
            break;
        case Fault::Kind::BadCheck:
            frame.back() ^= 0xFF;
            break;
        case Fault::Kind::EndByte:
            end = fault->value;
            break;
        case Fault::Kind::RawFrame:
            frame = fault->bytes;
            break;
        case Fault::Kind::Overlong:
            frame.assign(fault->count, fault->value);
            break;
        case Fault::Kind::CutOff:
        case Fault::Kind::HangUp:
            frame.resize(std::min(frame.size(), fault->count));
            // Count 4 sends the first four bytes and then nothing, not even an end byte; a count
            // past the frame's end sends it whole but unterminated.
            cut = true;
            hang_up = fault->kind == Fault::Kind::HangUp;
            break;
        }
    }
    link.put_byte(kStx);
    const int go_ahead = link.get_byte();  // its value is not examined
    if (go_ahead == kStx && restart_on_stx)
        return Outcome::HostRestarted;
    if (go_ahead < 0)
        return hang_up ? Outcome::Unplugged : Outcome::NoAnswer;
    if (cut) {
        write_escaped(link, frame);
        return hang_up ? Outcome::Unplugged : Outcome::NoAnswer;
    }
    write_frame(link, frame, end);
    const int answer = link.get_byte();
    if (answer == kGoAhead)
        return Outcome::Acknowledged;
    if (answer == kNak)
        return Outcome::Rejected;
    if (answer == kStx && restart_on_stx)
        return Outcome::HostRestarted;
    // Any other byte, or a timeout, ends the exchange without a repeat.
    return Outcome::NoAnswer;
}

void Simulator::report(uint8_t command, const std::vector<uint8_t> &data, const Reply &reply)
{
    std::function<void(const std::string &)> listener;
    {
        std::lock_guard lock(mutex_);
        listener = listener_;
    }
    if (!listener || reply.status != 0)
        return;
    switch (command) {
    // Low byte first: 0x2C, 0x01 is 300 ms. Indexing data directly relies on device_ answering
    // status 0 only to requests that carry their operands.
    case 0x36: listener("beep " + std::to_string(data[0] | (data[1] << 8)) + " ms"); break;
    case 0x35: listener("display " + hex(data)); break;
    case 0xFA: listener("reader unlocked"); break;
    case 0xFE: listener("reader locked"); break;
    case 0x43: listener("card selected"); break;
    case 0x46: listener("read block " + std::to_string(data[0]) + ": " + hex(reply.data)); break;
    case 0x47:
        listener("wrote block " + std::to_string(data[0]) + ": " +
                 hex(std::vector<uint8_t>(data.begin() + 1, data.end())));
        break;
    default: break;
    }
}

}  // namespace tagsim
