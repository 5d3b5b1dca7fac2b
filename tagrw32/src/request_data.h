// A reader request laid out byte by byte before it is sent. It may grow past
// what one command frame carries; sending refuses such a request with
// RF_ERR_PARAM before any traffic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tagrw32 {

class RequestData {
public:
    RequestData &add(uint8_t byte)
    {
        bytes_.push_back(byte);
        return *this;
    }
    RequestData &add(const uint8_t *bytes, std::size_t count)
    {
        if (count > 0)
            bytes_.insert(bytes_.end(), bytes, bytes + count);
        return *this;
    }
    // `count` zero bytes.
    RequestData &add_zeros(std::size_t count)
    {
        bytes_.insert(bytes_.end(), count, 0);
        return *this;
    }
    RequestData &add_le16(uint16_t value)
    {
        return add(static_cast<uint8_t>(value)).add(static_cast<uint8_t>(value >> 8));
    }
    RequestData &add_le32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            add(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }

    std::span<const uint8_t> bytes() const { return bytes_; }
    operator std::span<const uint8_t>() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace tagrw32
