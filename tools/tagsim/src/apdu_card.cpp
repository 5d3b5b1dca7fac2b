/*
 * Builds fixed replies to APDUs, choosing by the second byte alone; anything under four bytes is
 * answered 67 00.
 */
#include "tagsim/apdu_card.h"

namespace tagsim {

Bytes standard_apdu_answer(std::span<const uint8_t> command)
{
    constexpr uint8_t kSelect = 0xA4;
    constexpr uint8_t kGetChallenge = 0x84;
    if (command.size() < 4)
        return {0x67, 0x00};
    switch (command[1]) {
    case kSelect:
        return {0x90, 0x00};
    case kGetChallenge: {
        // The fifth byte sets the count: 2 gives A0 A1 90 00, and a bare four-byte command gets
        // eight bytes.
        const std::size_t length = command.size() > 4 ? command[4] : 8;
        Bytes answer;
        for (std::size_t i = 0; i < length; ++i)
            answer.push_back(static_cast<uint8_t>(0xA0 + i));
        answer.push_back(0x90);
        answer.push_back(0x00);
        return answer;
    }
    default:
        return {0x6D, 0x00};
    }
}

}  // namespace tagsim
