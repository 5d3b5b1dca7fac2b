// An EPC tag: protocol control word and 12-byte EPC, a 3-byte password, and
// destruction by EPC and password.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tagsim {

struct EpcTag {
    std::array<uint8_t, 2> pc = {0x30, 0x00};  // six 16-bit words of EPC
    std::array<uint8_t, 12> epc = {0x30, 0x14, 0x2B, 0x62, 0x40, 0x00,
                                   0x00, 0x01, 0x00, 0x00, 0x00, 0x2A};
    std::array<uint8_t, 3> password{};
    bool destroyed = false;

    // [tags answering (1), PC, EPC] when the EPC begins with the mask.
    std::optional<std::vector<uint8_t>> poll(std::span<const uint8_t> mask) const;
    // Writes EPC bytes from `start`; false beyond the EPC or once destroyed.
    bool write(uint8_t start, std::span<const uint8_t> data);
    // `identity` is PC and EPC (14 bytes); destroyed when it and the password match.
    bool destroy(std::span<const uint8_t> identity, std::span<const uint8_t> password);
};

}  // namespace tagsim
