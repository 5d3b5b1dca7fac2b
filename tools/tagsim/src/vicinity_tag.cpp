/*
 * Holds the memory of simulated vicinity tags and reports refusals as status codes. A block
 * operation checks its range first; a write then checks the locks, and only after both does it
 * touch memory. Locks work in one direction, since no method here clears one: writing to a locked
 * item gives kLocked, while locking it again gives kAlreadyLocked. AFI, DSFID and EAS follow the
 * same rule through two shared helpers. IcodeTag keeps its serial inside its own memory blocks.
 */
#include "tagsim/vicinity_tag.h"

#include <algorithm>

namespace tagsim {

const std::array<uint8_t, 32> VicinityTag::kEasSequence = {
    0x1E, 0x5A, 0xC3, 0x0F, 0x96, 0x3C, 0xA5, 0x69, 0xE1, 0x2D, 0x78, 0xB4, 0x4B, 0x87, 0xD2, 0x1E,
    0xF0, 0x0F, 0x33, 0xCC, 0x55, 0xAA, 0x99, 0x66, 0x0F, 0xF0, 0xC3, 0x3C, 0xA5, 0x5A, 0x69, 0x96};

VicinityTag::VicinityTag(const Uid &uid) : uid_(uid) {}

uint8_t VicinityTag::read(int first, int count, bool with_security,
                          std::vector<uint8_t> &out) const
{
    // With 28 blocks, first 26 and count 2 reach 28 and pass, while first 27 reaches 29 and fails
    // before `out` is touched.
    if (count < 1 || first + count > kBlocks)
        return kBlockUnavailable;
    for (int b = first; b < first + count; ++b) {
        if (with_security)
            out.push_back(locked_[b] ? 1 : 0);
        out.insert(out.end(), blocks_[b].begin(), blocks_[b].end());
    }
    return kOk;
}

uint8_t VicinityTag::security(int first, int count, std::vector<uint8_t> &out) const
{
    if (count < 1 || first + count > kBlocks)
        return kBlockUnavailable;
    for (int b = first; b < first + count; ++b)
        out.push_back(locked_[b] ? 1 : 0);
    return kOk;
}

uint8_t VicinityTag::write(int first, std::span<const uint8_t> data)
{
    const int count = static_cast<int>(data.size() / 4);
    if (count < 1 || data.size() % 4 != 0 || first + count > kBlocks)
        return kBlockUnavailable;
    // Locks of the whole range are checked before the first copy, so a write that meets a locked
    // block halfway changes nothing.
    for (int b = first; b < first + count; ++b)
        if (locked_[b])
            return kLocked;
    for (int i = 0; i < count; ++i)
        std::copy_n(data.begin() + 4 * i, 4, blocks_[first + i].begin());
    return kOk;
}

uint8_t VicinityTag::lock(int block)
{
    if (block >= kBlocks)
        return kBlockUnavailable;
    if (locked_[block])
        return kAlreadyLocked;
    locked_[block] = true;
    return kOk;
}

namespace {

// Value is uint8_t for AFI and DSFID and bool for EAS, so one rule serves both.
template <typename Value>
uint8_t set_unless_locked(Value &field, Value value, bool locked)
{
    if (locked)
        return VicinityTag::kLocked;
    field = value;
    return VicinityTag::kOk;
}

uint8_t lock_once(bool &locked)
{
    if (locked)
        return VicinityTag::kAlreadyLocked;
    locked = true;
    return VicinityTag::kOk;
}

}  // namespace

uint8_t VicinityTag::write_afi(uint8_t value)
{
    return set_unless_locked(afi, value, afi_locked_);
}

uint8_t VicinityTag::lock_afi()
{
    return lock_once(afi_locked_);
}

uint8_t VicinityTag::write_dsfid(uint8_t value)
{
    return set_unless_locked(dsfid, value, dsfid_locked_);
}

uint8_t VicinityTag::lock_dsfid()
{
    return lock_once(dsfid_locked_);
}

uint8_t VicinityTag::set_eas(bool on)
{
    return set_unless_locked(eas_, on, eas_locked_);
}

uint8_t VicinityTag::lock_eas()
{
    return lock_once(eas_locked_);
}

std::vector<uint8_t> VicinityTag::system_info() const
{
    std::vector<uint8_t> info = {0x0F};
    info.insert(info.end(), uid_.begin(), uid_.end());
    info.push_back(dsfid);
    info.push_back(afi);
    // Both sizes are sent as one less than the count: 28 blocks go out as 27, 4 bytes per block as
    // 3.
    info.push_back(kBlocks - 1);
    info.push_back(4 - 1);
    info.push_back(kIcReference);
    return info;
}

IcodeTag::IcodeTag(const Serial &serial)
{
    // Blocks 0 and 1 are the sole store of the serial, so serial() follows whatever those blocks
    // hold later.
    std::copy_n(serial.begin(), 4, blocks[0].begin());
    std::copy_n(serial.begin() + 4, 4, blocks[1].begin());
}

IcodeTag::Serial IcodeTag::serial() const
{
    Serial serial;
    std::copy_n(blocks[0].begin(), 4, serial.begin());
    std::copy_n(blocks[1].begin(), 4, serial.begin() + 4);
    return serial;
}

}  // namespace tagsim
