// What a simulated processor card answers to a command APDU, and a contact
// card (security module or CPU card) in one of the reader's contact slots.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tagsim {

using Bytes = std::vector<uint8_t>;

// Response APDU (data and status word) to a command APDU.
using ApduHandler = std::function<Bytes(std::span<const uint8_t> command)>;

// A plain card application: SELECT answers 90 00, GET CHALLENGE answers Le
// counting bytes and 90 00, any other instruction 6D 00, a command shorter
// than a header 67 00.
Bytes standard_apdu_answer(std::span<const uint8_t> command);

struct ContactCard {
    Bytes atr = {0x3B, 0x6A, 0x00, 0x00, 0x80, 0x65, 0xA2, 0x01, 0x01, 0x01, 0x3D, 0x72, 0xD6, 0x43};
    ApduHandler respond = standard_apdu_answer;
    bool powered = false;
    uint8_t baud = 0;               // the baud code of the last reset
    std::array<uint8_t, 2> pps{};   // the last PPS bytes
    std::vector<Bytes> commands;    // every command received while powered
};

}  // namespace tagsim
