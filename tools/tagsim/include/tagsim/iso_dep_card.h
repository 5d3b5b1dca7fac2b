// An ISO 14443-4 type A card with a 7-byte UID (Mifare PRO and DESFire kind):
// two cascade levels, answer to select (ATS) with a CID, PPS, and the block
// exchange with its block number.
#pragma once

#include "tagsim/apdu_card.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tagsim {

class IsoDepCard {
public:
    using Uid = std::array<uint8_t, 7>;
    static constexpr uint8_t kCascadeTag = 0x88;
    static constexpr uint8_t kLevel1 = 0x93;
    static constexpr uint8_t kLevel2 = 0x95;
    static constexpr uint8_t kSakIncomplete = 0x04;
    static constexpr uint8_t kSakIsoDep = 0x20;

    explicit IsoDepCard(const Uid &uid = {0x04, 0x5A, 0x21, 0x6B, 0x32, 0x80, 0x07});

    const Uid &uid() const { return uid_; }
    Bytes ats = {0x06, 0x75, 0x77, 0x81, 0x02, 0x80};
    ApduHandler respond = standard_apdu_answer;

    // Layer 3: the cascade level's four bytes, and selecting them. A select
    // of the second level completes the UID and makes the card active.
    std::optional<Bytes> anticollision(uint8_t level);
    std::optional<uint8_t> select(std::span<const uint8_t> level_bytes);
    // Request, anticollision and select in one go; false when halted.
    bool activate();
    bool active() const { return state_ == State::Active; }

    // Layer 4. The answer to select fixes the CID (low nibble).
    std::optional<Bytes> request_ats(uint8_t cid);
    std::optional<uint8_t> pps(uint8_t value);
    // One block: I-blocks are answered with the same block number and the
    // response APDU, DESELECT with itself; a block number out of turn or any
    // other block gets R(ACK) with the card's own block number.
    std::optional<Bytes> exchange(std::span<const uint8_t> block);
    void deselect();
    bool in_protocol() const { return state_ == State::Protocol; }
    std::optional<uint8_t> cid() const { return cid_; }
    uint8_t last_pps() const { return pps_value_; }

private:
    enum class State { Idle, Level1, Active, Protocol, Halted };

    Uid uid_;
    State state_ = State::Idle;
    std::optional<uint8_t> cid_;
    uint8_t block_number_ = 0;
    uint8_t pps_value_ = 0;
};

}  // namespace tagsim
