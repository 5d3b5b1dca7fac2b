// Vicinity tags. VicinityTag is an ISO 15693 tag with 28 blocks of four bytes,
// per-block locks, AFI and DSFID with their locks, the states ready, quiet
// and selected, and the EAS custom commands. IcodeTag is an I-CODE tag of the
// older family driven through reader command 0x10: sixteen 4-byte blocks, the
// first two holding its serial number.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tagsim {

class VicinityTag {
public:
    using Uid = std::array<uint8_t, 8>;  // least significant byte first; the last is 0xE0
    using TagBlock = std::array<uint8_t, 4>;
    static constexpr int kBlocks = 28;
    static constexpr uint8_t kIcReference = 0x01;
    enum class State { Ready, Quiet, Selected };

    // ISO 15693 error codes.
    static constexpr uint8_t kOk = 0x00;
    static constexpr uint8_t kNotSupported = 0x01;
    static constexpr uint8_t kBlockUnavailable = 0x10;
    static constexpr uint8_t kAlreadyLocked = 0x11;
    static constexpr uint8_t kLocked = 0x12;

    explicit VicinityTag(const Uid &uid);

    const Uid &uid() const { return uid_; }
    State state = State::Ready;
    uint8_t dsfid = 0;
    uint8_t afi = 0;

    // Blocks first .. first + count - 1: each block's four bytes, after its
    // security status (1 locked) when `security` is set.
    uint8_t read(int first, int count, bool security, std::vector<uint8_t> &out) const;
    uint8_t security(int first, int count, std::vector<uint8_t> &out) const;
    uint8_t write(int first, std::span<const uint8_t> data);  // whole blocks
    uint8_t lock(int block);
    uint8_t write_afi(uint8_t value);
    uint8_t lock_afi();
    uint8_t write_dsfid(uint8_t value);
    uint8_t lock_dsfid();
    uint8_t set_eas(bool on);
    uint8_t lock_eas();
    bool eas() const { return eas_; }
    // Information flags 0x0F, UID, DSFID, AFI, memory size (2), IC reference.
    std::vector<uint8_t> system_info() const;
    static const std::array<uint8_t, 32> kEasSequence;

    TagBlock block(int index) const { return blocks_.at(index); }
    bool block_locked(int index) const { return locked_.at(index); }

private:
    Uid uid_;
    std::array<TagBlock, kBlocks> blocks_{};
    std::array<bool, kBlocks> locked_{};
    bool afi_locked_ = false;
    bool dsfid_locked_ = false;
    bool eas_ = false;
    bool eas_locked_ = false;
};

struct IcodeTag {
    using TagBlock = std::array<uint8_t, 4>;
    using Serial = std::array<uint8_t, 8>;
    static constexpr int kBlocks = 16;
    static constexpr int kFirstWritable = 3;  // blocks 0-1 serial, 2 write conditions

    explicit IcodeTag(const Serial &serial);
    Serial serial() const;

    std::array<TagBlock, kBlocks> blocks{};
    bool quiet = false;
    bool eas = false;
};

}  // namespace tagsim
