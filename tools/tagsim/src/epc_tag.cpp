/*
 * Answers polls with the tag's identity, overwrites parts of that identity, and destroys the tag
 * for good when identity and password match; a destroyed tag refuses all three.
 */
#include "tagsim/epc_tag.h"

#include <algorithm>

namespace tagsim {

std::optional<std::vector<uint8_t>> EpcTag::poll(std::span<const uint8_t> mask) const
{
    // The mask is a prefix of the EPC, so an empty one matches any tag that is not destroyed.
    if (destroyed || mask.size() > epc.size() || !std::equal(mask.begin(), mask.end(), epc.begin()))
        return std::nullopt;
    std::vector<uint8_t> answer = {1, pc[0], pc[1]};
    answer.insert(answer.end(), epc.begin(), epc.end());
    return answer;
}

bool EpcTag::write(uint8_t start, std::span<const uint8_t> data)
{
    if (destroyed || start + data.size() > epc.size())
        return false;
    std::copy(data.begin(), data.end(), epc.begin() + start);
    return true;
}

bool EpcTag::destroy(std::span<const uint8_t> identity, std::span<const uint8_t> key)
{
    if (destroyed || identity.size() != pc.size() + epc.size() || key.size() != password.size())
        return false;
    // The identity is the PC followed by the EPC; a mismatch leaves the tag working.
    const bool same = std::equal(pc.begin(), pc.end(), identity.begin()) &&
                      std::equal(epc.begin(), epc.end(), identity.begin() + pc.size()) &&
                      std::equal(password.begin(), password.end(), key.begin());
    destroyed = same;
    return same;
}

}  // namespace tagsim
