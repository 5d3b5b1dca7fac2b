/*
 * Plays the tag's side of a command exchange: process takes a command byte with its data and
 * returns reply bytes, or nothing when the tag stays silent. A request makes the tag active and
 * drops any earlier authentication and pending value; authentication then opens the memory
 * commands, and a halted tag ignores even a request. Counters are little-endian words inside the
 * same blocks that plain reads and writes use. Increment and decrement only prepare a result,
 * which commit stores.
 */
#include "tagsim/at080_tag.h"

#include "byte_order.h"

#include <algorithm>

namespace tagsim {

namespace {

constexpr uint8_t kRequest = 0x70;
constexpr uint8_t kAuthen = 0x73;
constexpr uint8_t kRead = 0x74;
constexpr uint8_t kWrite = 0x75;
constexpr uint8_t kWriteValue = 0x76;
constexpr uint8_t kReadValue = 0x77;
constexpr uint8_t kDecrement = 0x78;
constexpr uint8_t kIncrement = 0x79;
constexpr uint8_t kCommonDecrement = 0x7A;
constexpr uint8_t kCommit = 0x7B;
constexpr uint8_t kHalt = 0x7C;
constexpr uint8_t kWriteKey = 0x7D;
constexpr uint8_t kWriteAfi = 0x7E;

// Data bytes each command carries.
std::optional<std::size_t> request_size(uint8_t command)
{
    switch (command) {
    case kRequest: case kCommit: case kHalt: return 0;
    case kRead: return 1;
    case kReadValue: return 2;
    case kWriteAfi: return 4;
    case kWriteKey: return 5;
    case kWriteValue: case kDecrement: case kIncrement: case kCommonDecrement: return 6;
    case kAuthen: return 11;
    case kWrite: return 17;
    default: return std::nullopt;
    }
}

}  // namespace

At080Tag::At080Tag(uint32_t serial) : serial_(serial)
{
    const auto bytes = le32_bytes(serial);
    std::copy(bytes.begin(), bytes.end(), blocks_[0].begin());
}

uint32_t At080Tag::value(int block, int word) const
{
    return le32(blocks_.at(block), static_cast<std::size_t>(word) * 4);
}

void At080Tag::set_value(int block, int word, uint32_t value)
{
    const auto bytes = le32_bytes(value);
    std::copy(bytes.begin(), bytes.end(), blocks_.at(block).begin() + word * 4);
}

bool At080Tag::value_address(uint8_t block, uint8_t word) const
{
    // Block 0 starts with the serial, so it is kept out of value commands, just as kWrite refuses
    // it; kRead still returns it.
    return block >= 1 && block < kBlocks && word < 4;
}

std::optional<std::vector<uint8_t>> At080Tag::process(uint8_t command,
                                                      std::span<const uint8_t> data)
{
    const auto size = request_size(command);
    // The exact length is settled here, before any data byte is looked at, so the cases below
    // index data without checks of their own. A new command needs its size in request_size or it
    // gets no answer.
    if (!size || data.size() != *size || state_ == State::Halted)
        return std::nullopt;
    if (command == kRequest) {
        state_ = State::Active;
        authenticated_ = false;
        pending_.reset();
        return le32_bytes(serial_);
    }
    if (state_ != State::Active)
        return std::nullopt;

    const std::vector<uint8_t> done = {command};
    switch (command) {
    case kAuthen: {  // area (2), key number, key (4) followed by the serial (4)
        const uint8_t number = data[2];
        const auto serial = le32_bytes(serial_);
        // The result overwrites the flag, so a failed attempt also ends an earlier authentication.
        // The key number is tested first because it indexes keys_.
        authenticated_ = number < kKeys &&
                         std::equal(keys_[number].begin(), keys_[number].end(), data.begin() + 3) &&
                         std::equal(serial.begin(), serial.end(), data.begin() + 7);
        return authenticated_ ? done : refuse(kNotAuthenticated);
    }
    case kHalt:
        state_ = State::Halted;
        return done;
    default:
        break;
    }
    if (!authenticated_)
        return refuse(kNotAuthenticated);

    switch (command) {
    case kRead:
        if (data[0] >= kBlocks)
            return refuse(kBadAddress);
        return std::vector<uint8_t>(blocks_[data[0]].begin(), blocks_[data[0]].end());
    case kWrite:
        if (data[0] == 0 || data[0] >= kBlocks)
            return refuse(kBadAddress);
        std::copy(data.begin() + 1, data.end(), blocks_[data[0]].begin());
        return done;
    case kWriteValue:
    case kReadValue:
    case kDecrement:
    case kIncrement:
    case kCommonDecrement: {
        if (!value_address(data[0], data[1]))
            return refuse(kBadAddress);
        const uint32_t stored = value(data[0], data[1]);
        if (command == kReadValue)
            return le32_bytes(stored);
        const uint32_t amount = le32(data, 2);
        if (command == kWriteValue) {
            set_value(data[0], data[1], amount);
            return done;
        }
        const bool down = command != kIncrement;
        // The limits are compared before the arithmetic, as uint32_t would wrap: with 5 stored,
        // taking off 6 is refused instead of giving 4294967295.
        if (down ? amount > stored : amount > UINT32_MAX - stored)
            return refuse(kValueRange);
        const uint32_t result = down ? stored - amount : stored + amount;
        if (command == kCommonDecrement) {
            set_value(data[0], data[1], result);
            return le32_bytes(result);
        }
        // The block itself is unchanged until kCommit. Each result is worked out from the stored
        // value and replaces the one waiting: with 10 stored, decrements of 3 and then 2 commit as
        // 8, not 5.
        pending_ = Pending{data[0], data[1], result};
        return done;
    }
    case kCommit:
        if (!pending_)
            return refuse(kNothingPending);
        set_value(pending_->block, pending_->word, pending_->value);
        pending_.reset();
        return done;
    case kWriteKey:
        if (data[0] >= kKeys)
            return refuse(kBadAddress);
        std::copy(data.begin() + 1, data.end(), keys_[data[0]].begin());
        return done;
    case kWriteAfi:  // area (2), AFI, lock flag
        if (afi_locked_)
            return refuse(kAfiLocked);
        afi_area_ = static_cast<uint16_t>(data[0] | (data[1] << 8));
        afi_ = data[2];
        // Bit 0 of the last byte locks the AFI after this write has taken effect; later ones are
        // refused.
        afi_locked_ = (data[3] & 0x01) != 0;
        return done;
    default:
        return std::nullopt;
    }
}

}  // namespace tagsim
