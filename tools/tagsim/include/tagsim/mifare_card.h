// A Mifare Classic 1K card: 16 sectors of four 16-byte blocks, keys A and B,
// access conditions, value blocks and the card's states.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tagsim {

using Block = std::array<uint8_t, 16>;
using Key = std::array<uint8_t, 6>;

enum class CardResult {
    Ok,
    NotSelected,       // the card is not in the state the command needs
    AuthFailed,        // wrong key
    NotAuthenticated,  // the block's sector is not authenticated
    AccessDenied,      // the access conditions forbid it
    ValueFormat,       // the block is not a value block, or no value was loaded
    BadAccessBits,     // a trailer write whose access bytes are inconsistent
};

class MifareClassicCard {
public:
    static constexpr int kSectors = 16;
    static constexpr int kBlocks = kSectors * 4;
    static constexpr uint8_t kSak = 0x08;
    static constexpr uint16_t kAtqa = 0x0004;

    // A card in transport configuration: every key FF FF FF FF FF FF, access
    // bytes FF 07 80, data blocks zero; block 0 holds the serial.
    explicit MifareClassicCard(uint32_t serial = 0x1A2B3C4D);

    uint32_t serial() const { return serial_; }

    // Direct access, as a card personalisation station has it.
    const Block &block(int index) const { return blocks_.at(index); }
    void set_block(int index, const Block &data) { blocks_.at(index) = data; }
    void set_keys(int sector, const Key &key_a, const Key &key_b);
    Key key_a(int sector) const;
    Key key_b(int sector) const;

    // Radio protocol.
    bool request(bool wake_halted);
    std::optional<uint32_t> anticollision() const;
    bool select(uint32_t serial);
    CardResult authenticate(int sector, bool key_b, const Key &key);
    CardResult halt();
    void power_off();  // field reset: every state but the contents is lost

    CardResult read(int block, Block &out) const;
    CardResult write(int block, const Block &data);
    CardResult increment(int block, uint32_t delta);
    CardResult decrement(int block, uint32_t delta);
    CardResult restore(int block);
    CardResult transfer(int block);

private:
    enum class State { Idle, Ready, Active, Halted };
    enum Operation { kRead, kWrite, kIncrement, kDecrement };

    CardResult check_access(int block, Operation operation) const;
    CardResult write_trailer(int sector, const Block &data);
    CardResult load_register(int block, Operation operation);

    uint32_t serial_;
    std::array<Block, kBlocks> blocks_{};
    State state_ = State::Idle;
    std::optional<int> authenticated_sector_;
    bool authenticated_with_b_ = false;
    std::optional<Block> value_register_;
};

// The 3-bit access condition (C1 C2 C3) of block `index` (0 to 3) of a trailer,
// or nothing when the access bytes do not match their inverted copies.
std::optional<uint8_t> access_condition(const Block &trailer, int index);

}  // namespace tagsim
