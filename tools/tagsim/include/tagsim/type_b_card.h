// An ISO 14443 type B card: REQB/ATTRIB/HLTB by its PUPI, and either the
// AT88RF020 memory (sixteen 8-byte blocks, a password, lock bits and a
// one-way counter) or a processor that answers APDUs.
#pragma once

#include "tagsim/apdu_card.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tagsim {

class TypeBCard {
public:
    enum class Kind { Memory, Processor };
    using TagBlock = std::array<uint8_t, 8>;
    static constexpr int kBlocks = 16;
    static constexpr uint8_t kHaltB = 0x50;

    // AT88RF020 operation codes (low nibble of the opcode) and tag statuses.
    enum Operation : uint8_t {
        kLock = 2,
        kWrite = 3,
        kRead = 4,
        kCheck = 6,
        kDeselect = 10,
        kCount = 14,
    };
    static constexpr uint8_t kStatusOk = 0x00;
    static constexpr uint8_t kStatusLocked = 0x02;
    static constexpr uint8_t kStatusNoPassword = 0x03;
    static constexpr uint8_t kStatusCounterLow = 0x04;
    static constexpr uint8_t kStatusBadFrame = 0x0F;

    explicit TypeBCard(Kind kind = Kind::Memory, uint32_t pupi = 0x11223344);

    Kind kind() const { return kind_; }
    uint32_t pupi() const { return pupi_; }
    ApduHandler respond = standard_apdu_answer;

    // ATQB: 0x50, PUPI (4, little-endian), application data (4), protocol info (3).
    std::optional<Bytes> request(bool wake_halted);
    bool attrib(uint32_t pupi);
    bool halt(uint32_t pupi);
    bool active() const { return state_ == State::Active; }

    // One frame through the exchange: HLTB, an AT88RF020 frame, or an APDU.
    std::optional<Bytes> exchange(std::span<const uint8_t> frame);

    // AT88RF020 contents, as a personalisation station sets them.
    TagBlock block(int index) const { return blocks_.at(index); }
    void set_block(int index, const TagBlock &data) { blocks_.at(index) = data; }
    void set_password(const TagBlock &password) { password_ = password; }
    uint16_t lock_bits() const { return lock_bits_; }
    uint64_t counter() const { return counter_; }

private:
    enum class State { Idle, Ready, Active, Halted };

    Bytes memory_command(std::span<const uint8_t> frame);

    Kind kind_;
    uint32_t pupi_;
    State state_ = State::Idle;
    std::array<TagBlock, kBlocks> blocks_{};
    TagBlock password_{};
    bool password_checked_ = false;
    uint16_t lock_bits_ = 0x0001;  // block 0 (identification) is locked
    uint64_t counter_ = 0xFFFFFF;  // counts down
};

}  // namespace tagsim
