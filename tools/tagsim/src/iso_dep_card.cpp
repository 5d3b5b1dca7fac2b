/*
 * Takes a card with a seven-byte UID from two-level anticollision to block exchange. Selecting
 * level 1 and then level 2 makes it active, request_ats enters the protocol state, and only there
 * do pps and exchange answer. APDUs found in blocks go to respond, and a deselect halts the card,
 * after which these methods refuse it.
 */
#include "tagsim/iso_dep_card.h"

#include <algorithm>

namespace tagsim {

namespace {

constexpr uint8_t kPpsStart = 0xD0;
constexpr uint8_t kCidFollows = 0x08;
constexpr uint8_t kDeselect = 0xC2;
constexpr uint8_t kAck = 0xA2;

bool is_i_block(uint8_t pcb)
{
    // The mask leaves out the block number, CID and chaining bits, so 0x02, 0x03 and 0x0A all
    // count as I-blocks.
    return (pcb & 0xE2) == 0x02;
}

}  // namespace

IsoDepCard::IsoDepCard(const Uid &uid) : uid_(uid) {}

std::optional<Bytes> IsoDepCard::anticollision(uint8_t level)
{
    if (state_ == State::Halted)
        return std::nullopt;
    if (level == kLevel1) {
        // Asking for level 1 restarts selection from any state but Halted, so a half-finished
        // selection does no harm.
        state_ = State::Idle;
        return Bytes{kCascadeTag, uid_[0], uid_[1], uid_[2]};
    }
    if (level == kLevel2 && state_ == State::Level1)
        return Bytes{uid_[3], uid_[4], uid_[5], uid_[6]};
    return std::nullopt;
}

std::optional<uint8_t> IsoDepCard::select(std::span<const uint8_t> bytes)
{
    if (bytes.size() != 4 || state_ == State::Halted)
        return std::nullopt;
    const Bytes level1 = {kCascadeTag, uid_[0], uid_[1], uid_[2]};
    const Bytes level2 = {uid_[3], uid_[4], uid_[5], uid_[6]};
    if (state_ == State::Idle && std::equal(bytes.begin(), bytes.end(), level1.begin())) {
        state_ = State::Level1;
        return kSakIncomplete;
    }
    if (state_ == State::Level1 && std::equal(bytes.begin(), bytes.end(), level2.begin())) {
        state_ = State::Active;
        return kSakIsoDep;
    }
    return std::nullopt;
}

bool IsoDepCard::activate()
{
    if (state_ == State::Halted)
        return false;
    state_ = State::Active;
    return true;
}

std::optional<Bytes> IsoDepCard::request_ats(uint8_t cid)
{
    // A reader may skip selection: an idle card is activated on the spot, while one stuck at level
    // 1 is refused.
    if (state_ == State::Idle)
        activate();
    if (state_ != State::Active)
        return std::nullopt;
    state_ = State::Protocol;
    cid_ = cid & 0x0F;
    block_number_ = 0;
    return ats;
}

std::optional<uint8_t> IsoDepCard::pps(uint8_t value)
{
    if (state_ != State::Protocol)
        return std::nullopt;
    pps_value_ = value;
    return static_cast<uint8_t>(kPpsStart | cid_.value_or(0));
}

std::optional<Bytes> IsoDepCard::exchange(std::span<const uint8_t> block)
{
    if (state_ != State::Protocol || block.empty())
        return std::nullopt;
    const uint8_t pcb = block[0];
    std::size_t header = 1;
    if (pcb & kCidFollows) {
        if (block.size() < 2 || (block[1] & 0x0F) != cid_.value_or(0))
            return std::nullopt;  // another card's block
        header = 2;
    }
    if ((pcb & 0xF7) == kDeselect) {
        state_ = State::Halted;
        return Bytes(block.begin(), block.begin() + header);
    }
    // A block with the wrong number is acknowledged but not passed to respond, so a repeated APDU
    // does not run twice. After 0x02 is handled the expected number is 1, and a second 0x02 gets
    // 0xA3.
    if (!is_i_block(pcb) || (pcb & 0x01) != block_number_)
        return Bytes{static_cast<uint8_t>(kAck | block_number_)};
    block_number_ ^= 0x01;
    // The reply reuses the request's header, which carries the matching block number and CID.
    Bytes answer(block.begin(), block.begin() + header);
    const Bytes response = respond(block.subspan(header));
    answer.insert(answer.end(), response.begin(), response.end());
    return answer;
}

void IsoDepCard::deselect()
{
    if (state_ == State::Protocol || state_ == State::Active)
        state_ = State::Halted;
}

}  // namespace tagsim
