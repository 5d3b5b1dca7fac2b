// Small helpers the simulated reader's command handlers share.
#pragma once

#include "tagsim/reader_device.h"

#include "byte_order.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tagsim {

inline Reply fail(uint8_t code)
{
    return {code, {}};
}

inline Reply answer(std::vector<uint8_t> data)
{
    return {0, std::move(data)};
}

// A request whose byte `length_at` counts the bytes after it.
inline bool counted(std::span<const uint8_t> data, std::size_t length_at)
{
    return data.size() > length_at && data.size() == length_at + 1u + data[length_at];
}

// The answer to such a request: its bytes before the count, the payload's
// length, the payload.
inline Reply counted_answer(std::span<const uint8_t> request, std::size_t length_at,
                            const std::vector<uint8_t> &payload)
{
    std::vector<uint8_t> reply;
    reply.reserve(length_at + 1 + payload.size());
    reply.assign(request.begin(), request.begin() + length_at);
    reply.push_back(static_cast<uint8_t>(payload.size()));
    reply.insert(reply.end(), payload.begin(), payload.end());
    return {0, std::move(reply)};
}

}  // namespace tagsim
