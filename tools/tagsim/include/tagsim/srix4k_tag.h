// An SRIX4K tag: a random chip id per poll, select by chip id, 128 blocks of
// four bytes plus the system block 255, and an 8-byte UID.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tagsim {

class Srix4kTag {
public:
    using TagBlock = std::array<uint8_t, 4>;
    using Uid = std::array<uint8_t, 8>;
    static constexpr int kBlocks = 128;
    static constexpr uint8_t kSystemBlock = 255;

    explicit Srix4kTag(const Uid &uid = {0x3E, 0x1D, 0x02, 0x5C, 0x08, 0x33, 0x02, 0xD0},
                       uint8_t chip_id = 0x3A);

    const Uid &uid() const { return uid_; }
    uint8_t chip_id() const { return chip_id_; }

    std::optional<uint8_t> poll();         // initiate: the tag enters inventory
    bool select(uint8_t chip_id);
    bool complete();                       // deactivated until the field resets
    bool reset_to_inventory();
    std::optional<TagBlock> read(uint8_t block) const;
    bool write(uint8_t block, const TagBlock &data);
    std::optional<Uid> get_uid() const;
    bool selected() const { return state_ == State::Selected; }

    TagBlock block(uint8_t index) const;

private:
    enum class State { Ready, Inventory, Selected, Deactivated };

    TagBlock *cell(uint8_t block);

    Uid uid_;
    uint8_t chip_id_;
    State state_ = State::Ready;
    std::array<TagBlock, kBlocks> blocks_{};
    TagBlock system_ = {0xFF, 0xFF, 0xFF, 0xFF};
};

}  // namespace tagsim
