/*
 * Answers tag commands from a state machine: poll() puts the tag in Inventory, select() with its
 * chip id makes it Selected, and only then do read(), write(), get_uid(), complete() and
 * reset_to_inventory() work. complete() is final, as no method here leads out of Deactivated.
 */
#include "tagsim/srix4k_tag.h"

namespace tagsim {

Srix4kTag::Srix4kTag(const Uid &uid, uint8_t chip_id) : uid_(uid), chip_id_(chip_id) {}

std::optional<uint8_t> Srix4kTag::poll()
{
    if (state_ == State::Deactivated)
        return std::nullopt;
    state_ = State::Inventory;
    return chip_id_;
}

bool Srix4kTag::select(uint8_t chip_id)
{
    if (state_ == State::Deactivated || state_ == State::Ready)
        return false;
    if (chip_id != chip_id_) {
        if (state_ == State::Selected)
            state_ = State::Inventory;  // another tag is selected
        return false;
    }
    state_ = State::Selected;
    return true;
}

bool Srix4kTag::complete()
{
    if (state_ != State::Selected)
        return false;
    state_ = State::Deactivated;
    return true;
}

bool Srix4kTag::reset_to_inventory()
{
    if (state_ != State::Selected)
        return false;
    state_ = State::Inventory;
    return true;
}

Srix4kTag::TagBlock *Srix4kTag::cell(uint8_t block)
{
    // The system block lies outside the array and has storage of its own; null tells write() that
    // the address does not exist.
    if (block == kSystemBlock)
        return &system_;
    return block < kBlocks ? &blocks_[block] : nullptr;
}

std::optional<Srix4kTag::TagBlock> Srix4kTag::read(uint8_t block) const
{
    if (state_ != State::Selected || (block >= kBlocks && block != kSystemBlock))
        return std::nullopt;
    return this->block(block);
}

bool Srix4kTag::write(uint8_t block, const TagBlock &data)
{
    TagBlock *target = cell(block);
    if (state_ != State::Selected || target == nullptr)
        return false;
    *target = data;
    return true;
}

std::optional<Srix4kTag::Uid> Srix4kTag::get_uid() const
{
    if (state_ != State::Selected)
        return std::nullopt;
    return uid_;
}

Srix4kTag::TagBlock Srix4kTag::block(uint8_t index) const
{
    // Works in any state, unlike read(). An index that is neither the system block nor inside the
    // array makes at() throw.
    if (index == kSystemBlock)
        return system_;
    return blocks_.at(index);
}

}  // namespace tagsim
