/*
 * Maps slot indices and the stored I-CODE setting to slot counts, and frames a sub-command with
 * its data for exchange(), limiting the reply area beforehand.
 */
#include "vicinity_exchange.h"

#include "command_exchange.h"
#include "library_state.h"
#include "request_data.h"

#include <algorithm>

namespace tagrw32 {

std::optional<unsigned> slot_count(uint8_t index)
{
    static constexpr std::array<unsigned, 8> kSlots = {1, 4, 8, 16, 32, 64, 128, 256};
    if (index >= kSlots.size())
        return std::nullopt;
    return kSlots[index];
}

unsigned timeslots()
{
    const uint8_t stored = library_state().icode_timeslots;
    return stored == 0 ? 256 : stored;
}

int16_t icode_transceive(int32_t handle, uint8_t command, uint8_t sub,
                         std::span<const uint8_t> data, std::size_t room,
                         std::span<uint8_t> output)
{
    RequestData request;
    request.add(sub).add(data.data(), data.size());
    // With room 8, at most 9 bytes are offered; output.size() takes part because first() must not
    // exceed the span.
    const std::size_t bound = std::min({room + 1, kMaxReplyData, output.size()});
    return exchange(handle, command, request, output.first(bound));
}

}  // namespace tagrw32
