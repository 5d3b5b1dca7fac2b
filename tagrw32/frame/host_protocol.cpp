/*
 * Runs the host's half of an exchange: send_command_frame builds and sends a command, then
 * receive_reply_frame collects, checks and acknowledges the reply. Both share a FrameState, whose
 * check mode governs both directions. Reply contents are judged by accept_frame only after the
 * check has passed.
 */
#include "host_protocol.h"

#include "frame_check.h"
#include "frame_codec.h"
#include "tagrw32.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tagrw32 {

namespace {

constexpr std::size_t kHeaderSize = 3;  // sequence number, command or status, length

int accept_frame(FrameState &state, std::span<const uint8_t> frame,
                 std::span<uint8_t> destination, std::size_t required)
{
    const std::size_t check = check_size(state.check_mode);
    // Guards the subtraction below from wrapping and ensures status and length are present.
    if (frame.size() < kHeaderSize + check)
        return RF_ERR_COMM;
    const uint8_t status = frame[1];
    // Status comes before the length tests, so a reader error is returned whatever data came with
    // it.
    if (status != 0)
        return status;
    const uint8_t length = frame[2];
    // With XOR, a 20-byte frame may claim at most 20 - 3 - 1 = 16 data bytes.
    if (length > frame.size() - kHeaderSize - check || length < required)
        return RF_ERR_COMM;
    const std::size_t copied = std::min<std::size_t>(length, destination.size());
    if (copied > 0)
        std::memcpy(destination.data(), frame.data() + kHeaderSize, copied);
    // Records the length the reply claims, even when a smaller destination received less.
    state.last_reply_len = length;
    return RF_OK;
}

}  // namespace

std::size_t max_command_data(uint8_t check_mode)
{
    return kCommandFrameSize - kHeaderSize - check_size(check_mode);
}

int send_command_frame(ByteLink &link, FrameState &state, uint8_t command,
                       std::span<const uint8_t> data)
{
    // An unknown mode is replaced in the shared state, so the reply is checked with XOR too.
    if (!is_check_mode(state.check_mode))
        state.check_mode = kCheckXor;
    if (data.size() > max_command_data(state.check_mode))
        return RF_ERR_PARAM;

    std::array<uint8_t, kCommandFrameSize> frame;
    // Wraps from 255 to 0; the number is used up even if the transfer then fails.
    frame[0] = state.frame_seq_no++;
    frame[1] = command;
    // Fits a byte: the size test above allows at most 256 - 3 - 1 = 252.
    frame[2] = static_cast<uint8_t>(data.size());
    if (!data.empty())
        std::memcpy(frame.data() + kHeaderSize, data.data(), data.size());
    const std::size_t body = kHeaderSize + data.size();
    compute_check(state.check_mode, std::span(frame.data(), body), frame.data() + body);
    const std::size_t total = body + check_size(state.check_mode);

    // Must precede STX, or a stale byte could be taken for the go-ahead.
    link.drain_then_clear_input();
    if (link.put_byte(kStx) != 0)
        return RF_ERR_COMM;
    if (link.get_byte() < 0)
        return RF_ERR_COMM;
    write_frame(link, std::span(frame.data(), total));
    // Reading it here keeps it from being taken as the first byte of the reply.
    link.get_byte();  // the reader's answer to the frame; not examined
    return RF_OK;
}

int receive_reply_frame(ByteLink &link, FrameState &state, std::span<uint8_t> destination,
                        std::size_t required)
{
    std::array<uint8_t, kReplyFrameLimit> frame;
    int last_value = 0;
    for (int attempt = 0; attempt < kReplyAttempts; ++attempt) {
        const int first = link.get_byte();
        if (first < 0)
            return RF_ERR_COMM;
        last_value = first;
        // A byte other than STX uses up one of the attempts.
        if (first != kStx)
            continue;
        link.put_byte(kGoAhead);
        const CollectedFrame collected = collect_frame(link, frame);
        // Any negative link value becomes RF_ERR_COMM, so link-specific codes do not reach the
        // caller.
        last_value = collected.last_value < 0 ? RF_ERR_COMM : collected.last_value;
        if (collected.outcome != CollectedFrame::Outcome::Complete)
            continue;
        const std::span<const uint8_t> stored(frame.data(), collected.length);
        if (!check_passes(state.check_mode, stored)) {
            link.put_byte(kNak);
            continue;
        }
        // Acknowledged before the contents are judged, so a reply accept_frame rejects is not
        // requested again.
        link.put_byte(kGoAhead);
        return accept_frame(state, stored, destination, required);
    }
    // No reply was accepted: a last value of 0 must not read as success.
    return last_value == 0 ? RF_ERR_COMM : last_value;
}

}  // namespace tagrw32
