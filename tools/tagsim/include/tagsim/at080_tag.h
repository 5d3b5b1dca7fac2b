// An AT080 tag: a 4-byte serial, sixteen 16-byte blocks (block 0 holds the
// serial and cannot be written), four 4-byte keys, values kept as 32-bit
// little-endian words inside the blocks with a pending change that a commit
// writes, and an AFI that can be locked.
//
// A command that changes the tag is answered with its command byte when the
// tag carries it out and with [kRefused, reason] when it does not.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tagsim {

class At080Tag {
public:
    using TagBlock = std::array<uint8_t, 16>;
    using TagKey = std::array<uint8_t, 4>;
    static constexpr int kBlocks = 16;
    static constexpr int kKeys = 4;
    static constexpr uint8_t kRefused = 0x00;
    enum Reason : uint8_t {
        kNotAuthenticated = 1,
        kBadAddress = 2,
        kValueRange = 3,
        kNothingPending = 4,
        kAfiLocked = 5,
    };

    explicit At080Tag(uint32_t serial = 0x80A0B0C0);

    uint32_t serial() const { return serial_; }

    // Each returns the answer as the reader passes it on; nothing when the tag
    // is silent (halted, or not woken).
    std::optional<std::vector<uint8_t>> process(uint8_t command, std::span<const uint8_t> data);
    bool awake() const { return state_ == State::Active; }

    TagBlock block(int index) const { return blocks_.at(index); }
    void set_key(int number, const TagKey &key) { keys_.at(number) = key; }
    TagKey key(int number) const { return keys_.at(number); }
    uint8_t afi() const { return afi_; }
    uint16_t afi_area() const { return afi_area_; }
    bool afi_locked() const { return afi_locked_; }
    // The value word `word` (0 to 3) of block `block`.
    uint32_t value(int block, int word) const;

private:
    enum class State { Idle, Active, Halted };
    struct Pending {
        int block;
        int word;
        uint32_t value;
    };

    std::vector<uint8_t> refuse(Reason reason) const { return {kRefused, reason}; }
    bool value_address(uint8_t block, uint8_t word) const;
    void set_value(int block, int word, uint32_t value);

    uint32_t serial_;
    State state_ = State::Idle;
    bool authenticated_ = false;
    std::array<TagBlock, kBlocks> blocks_{};
    std::array<TagKey, kKeys> keys_{};
    std::optional<Pending> pending_;
    uint16_t afi_area_ = 0;
    uint8_t afi_ = 0;
    bool afi_locked_ = false;
};

}  // namespace tagsim
