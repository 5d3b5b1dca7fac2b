// libFuzzer target: the host's reply frame receiver fed with arbitrary line
// bytes, in every check mode and with every reply room.
#include "byte_link.h"
#include "host_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Delivers the input bytes one by one, then fails every read like a time-out.
class ScriptedLink final : public tagrw32::ByteLink {
public:
    ScriptedLink(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    int put_byte(uint8_t) override { return 0; }
    int get_byte() override { return position_ < size_ ? data_[position_++] : -17; }
    void drain_then_clear_input() override {}

private:
    const uint8_t *data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    static constexpr uint8_t kModes[] = {0x00, 0x01, 0x81, 0x7F};
    tagrw32::FrameState state;
    state.check_mode = kModes[data[0] & 3];
    const std::size_t room = data[1];
    // Exactly `room` bytes, so that any write past them is caught.
    auto destination = std::make_unique<uint8_t[]>(room == 0 ? 1 : room);
    ScriptedLink link(data + 2, size - 2);
    const int result =
        tagrw32::receive_reply_frame(link, state, std::span<uint8_t>(destination.get(), room));
    if (result == 0 && state.last_reply_len > tagrw32::kMaxReplyData)
        __builtin_trap();
    if (result < -17 || result > 255)
        __builtin_trap();
    return 0;
}
