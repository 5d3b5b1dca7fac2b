/*
 * Models a MIFARE Classic card as 64 blocks guarded by keys and access bits that live in each
 * sector's last block, the trailer. A reader must call request, anticollision, select and
 * authenticate before any block operation, and check_access or the trailer code then decides from
 * the trailer's bits and the key in use. Value operations work on a register: increment, decrement
 * and restore load it, and transfer writes it back to a block.
 */
#include "tagsim/mifare_card.h"

#include <cstring>

namespace tagsim {

namespace {

// One bit per key, so a table entry can name one key, both or, as 0, neither, and a single AND
// with the key in use gives the answer.
constexpr uint8_t kKeyA = 1;
constexpr uint8_t kKeyB = 2;
constexpr uint8_t kEither = kKeyA | kKeyB;

// Data blocks: who may read, write, increment, decrement/transfer/restore,
// indexed by the condition C1 C2 C3.
constexpr uint8_t kDataAccess[8][4] = {
    {kEither, kEither, kEither, kEither},  // 000
    {kEither, 0, 0, kEither},              // 001
    {kEither, 0, 0, 0},                    // 010
    {kKeyB, kKeyB, 0, 0},                  // 011
    {kEither, kKeyB, 0, 0},                // 100
    {kKeyB, 0, 0, 0},                      // 101
    {kEither, kKeyB, kKeyB, kEither},      // 110
    {0, 0, 0, 0},                          // 111
};

// Sector trailers: who may write key A, write the access bytes, read key B
// and write key B.
struct TrailerAccess {
    uint8_t write_key_a, write_access, read_key_b, write_key_b;
};
constexpr TrailerAccess kTrailerAccess[8] = {
    {kKeyA, 0, kKeyA, kKeyA},          // 000
    {kKeyA, kKeyA, kKeyA, kKeyA},      // 001
    {0, 0, kKeyA, 0},                  // 010
    {kKeyB, kKeyB, 0, kKeyB},          // 011
    {kKeyB, 0, 0, kKeyB},              // 100
    {0, kKeyB, 0, 0},                  // 101
    {0, 0, 0, 0},                      // 110
    {0, 0, 0, 0},                      // 111
};

constexpr uint8_t kTransportAccess[4] = {0xFF, 0x07, 0x80, 0x69};

bool is_trailer(int block)
{
    return block % 4 == 3;
}

uint32_t le32(const uint8_t *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void put_le32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A value block holds the value, its complement and the value again, then an address byte
// alternating with its complement. A value of 5 at address 4 is 05 00 00 00, FA FF FF FF, 05 00 00
// 00, 04 FB 04 FB. The casts are needed because ~ works on an int.
bool is_value_block(const Block &b)
{
    for (int i = 0; i < 4; ++i)
        if (b[i] != b[8 + i] || b[i] != static_cast<uint8_t>(~b[4 + i]))
            return false;
    return b[12] == b[14] && b[13] == b[15] && b[12] == static_cast<uint8_t>(~b[13]);
}

}  // namespace

std::optional<uint8_t> access_condition(const Block &trailer, int index)
{
    const uint8_t b6 = trailer[6], b7 = trailer[7], b8 = trailer[8];
    // Every condition bit is stored twice, once inverted, in three pairs of nibbles. Any pair that
    // disagrees makes the whole set invalid, and callers then grant nothing that depends on it.
    if ((b6 & 0x0F) != (~(b7 >> 4) & 0x0F) || (b6 >> 4) != (~b8 & 0x0F) ||
        (b7 & 0x0F) != (~(b8 >> 4) & 0x0F))
        return std::nullopt;
    // Bit index of each nibble belongs to that block of the sector, with 3 for the trailer. The
    // transport bytes FF 07 80 give C1 = 0, C2 = 0 and C3 = 1 at index 3, so condition 001, and
    // 000 for the three data blocks.
    const int c1 = (b7 >> (4 + index)) & 1;
    const int c2 = (b8 >> index) & 1;
    const int c3 = (b8 >> (4 + index)) & 1;
    return static_cast<uint8_t>((c1 << 2) | (c2 << 1) | c3);
}

MifareClassicCard::MifareClassicCard(uint32_t serial) : serial_(serial)
{
    Block &manufacturer = blocks_[0];
    put_le32(manufacturer.data(), serial);
    // The fifth byte is the XOR of the serial bytes: 4D, 3C, 2B and 1A give 40.
    manufacturer[4] = static_cast<uint8_t>(manufacturer[0] ^ manufacturer[1] ^ manufacturer[2] ^
                                           manufacturer[3]);
    manufacturer[5] = kSak;
    manufacturer[6] = static_cast<uint8_t>(kAtqa);
    manufacturer[7] = static_cast<uint8_t>(kAtqa >> 8);
    for (int sector = 0; sector < kSectors; ++sector) {
        Block &trailer = blocks_[sector * 4 + 3];
        // Both keys start as six FF bytes; only the four bytes between them are then replaced.
        trailer.fill(0xFF);
        std::memcpy(trailer.data() + 6, kTransportAccess, 4);
    }
}

void MifareClassicCard::set_keys(int sector, const Key &key_a, const Key &key_b)
{
    // The keys fill bytes 0-5 and 10-15, so the access bytes at 6-9 stay as they are. A sector out
    // of range throws from at().
    Block &trailer = blocks_.at(sector * 4 + 3);
    std::memcpy(trailer.data(), key_a.data(), 6);
    std::memcpy(trailer.data() + 10, key_b.data(), 6);
}

Key MifareClassicCard::key_a(int sector) const
{
    Key key;
    std::memcpy(key.data(), blocks_.at(sector * 4 + 3).data(), 6);
    return key;
}

Key MifareClassicCard::key_b(int sector) const
{
    Key key;
    std::memcpy(key.data(), blocks_.at(sector * 4 + 3).data() + 10, 6);
    return key;
}

bool MifareClassicCard::request(bool wake_halted)
{
    // A halted card answers only a wake-up; in any other state a request starts over and forgets
    // the authentication and the value register.
    if (state_ == State::Halted && !wake_halted)
        return false;
    state_ = State::Ready;
    authenticated_sector_.reset();
    value_register_.reset();
    return true;
}

std::optional<uint32_t> MifareClassicCard::anticollision() const
{
    if (state_ != State::Ready)
        return std::nullopt;
    return serial_;
}

bool MifareClassicCard::select(uint32_t serial)
{
    if (state_ != State::Ready || serial != serial_)
        return false;
    state_ = State::Active;
    return true;
}

CardResult MifareClassicCard::authenticate(int sector, bool key_b, const Key &key)
{
    if (state_ != State::Active || sector < 0 || sector >= kSectors)
        return CardResult::NotSelected;
    if (key != (key_b ? this->key_b(sector) : key_a(sector))) {
        // After a wrong key the reader has to go through request and select again before it can
        // try another one.
        state_ = State::Idle;  // a failed authentication drops the card
        authenticated_sector_.reset();
        return CardResult::AuthFailed;
    }
    // Only one sector is open at a time. The value register is left alone, so a value restored
    // from one sector can be transferred into another after authenticating there.
    authenticated_sector_ = sector;
    authenticated_with_b_ = key_b;
    return CardResult::Ok;
}

CardResult MifareClassicCard::halt()
{
    if (state_ != State::Active)
        return CardResult::NotSelected;
    state_ = State::Halted;
    authenticated_sector_.reset();
    return CardResult::Ok;
}

void MifareClassicCard::power_off()
{
    state_ = State::Idle;
    authenticated_sector_.reset();
    value_register_.reset();
}

CardResult MifareClassicCard::check_access(int block, Operation operation) const
{
    if (state_ != State::Active)
        return CardResult::NotSelected;
    // An empty optional differs from every sector number, so this also refuses a card with no
    // authentication.
    if (block < 0 || block >= kBlocks || authenticated_sector_ != block / 4)
        return CardResult::NotAuthenticated;
    if (block == 0 && operation != kRead)
        return CardResult::AccessDenied;  // the manufacturer block is read-only
    // Block 6 belongs to sector 1: its trailer is 6 / 4 * 4 + 3 = 7 and its index there is 2.
    const auto condition = access_condition(blocks_[block / 4 * 4 + 3], block % 4);
    if (!condition)
        return CardResult::AccessDenied;
    const uint8_t key = authenticated_with_b_ ? kKeyB : kKeyA;
    // The operation picks the column, so the order of the Operation values must match the columns
    // of kDataAccess.
    return (kDataAccess[*condition][operation] & key) ? CardResult::Ok : CardResult::AccessDenied;
}

CardResult MifareClassicCard::read(int block, Block &out) const
{
    // A negative block is not taken for a trailer, as -1 % 4 is -1, and is turned down by
    // check_access.
    if (is_trailer(block)) {
        if (state_ != State::Active)
            return CardResult::NotSelected;
        if (block >= kBlocks || authenticated_sector_ != block / 4)
            return CardResult::NotAuthenticated;
        const Block &trailer = blocks_[block];
        out.fill(0);  // key A never reads back
        std::memcpy(out.data() + 6, trailer.data() + 6, 4);
        const auto condition = access_condition(trailer, 3);
        const uint8_t key = authenticated_with_b_ ? kKeyB : kKeyA;
        // Key B is copied only where the condition lets the current key read it; otherwise its
        // bytes stay zero and the read still succeeds.
        if (condition && (kTrailerAccess[*condition].read_key_b & key))
            std::memcpy(out.data() + 10, trailer.data() + 10, 6);
        return CardResult::Ok;
    }
    const CardResult allowed = check_access(block, kRead);
    if (allowed == CardResult::Ok)
        out = blocks_[block];
    return allowed;
}

CardResult MifareClassicCard::write(int block, const Block &data)
{
    if (is_trailer(block)) {
        if (state_ != State::Active)
            return CardResult::NotSelected;
        if (block >= kBlocks || authenticated_sector_ != block / 4)
            return CardResult::NotAuthenticated;
        return write_trailer(block / 4, data);
    }
    const CardResult allowed = check_access(block, kWrite);
    if (allowed == CardResult::Ok)
        blocks_[block] = data;
    return allowed;
}

CardResult MifareClassicCard::write_trailer(int sector, const Block &data)
{
    Block &trailer = blocks_[sector * 4 + 3];
    const auto condition = access_condition(trailer, 3);
    if (!condition)
        return CardResult::AccessDenied;
    // Rights come from the trailer as it stands before the write, so new access bits take effect
    // from the next operation. In a fresh sector, condition 001, key A may write all three parts
    // and key B none.
    const TrailerAccess &rights = kTrailerAccess[*condition];
    const uint8_t key = authenticated_with_b_ ? kKeyB : kKeyA;
    const bool key_a = rights.write_key_a & key;
    const bool access = rights.write_access & key;
    const bool key_b = rights.write_key_b & key;
    if (!key_a && !access && !key_b)
        return CardResult::AccessDenied;
    // The new bits are checked before anything is copied, so a refused write leaves the keys
    // untouched too. They are not checked when the key may not change them, since they are then
    // ignored.
    if (access && !access_condition(data, 3))
        return CardResult::BadAccessBits;
    // Parts the key may not write are skipped without an error; Ok means that at least one part
    // was permitted.
    if (key_a)
        std::memcpy(trailer.data(), data.data(), 6);
    if (access)
        std::memcpy(trailer.data() + 6, data.data() + 6, 4);
    if (key_b)
        std::memcpy(trailer.data() + 10, data.data() + 10, 6);
    return CardResult::Ok;
}

CardResult MifareClassicCard::load_register(int block, Operation operation)
{
    if (is_trailer(block))
        return CardResult::AccessDenied;
    const CardResult allowed = check_access(block, operation);
    if (allowed != CardResult::Ok)
        return allowed;
    if (!is_value_block(blocks_[block]))
        return CardResult::ValueFormat;
    // The register is a copy, so the block keeps its old value until transfer. A failed load
    // leaves the previous register in place.
    value_register_ = blocks_[block];
    return CardResult::Ok;
}

CardResult MifareClassicCard::increment(int block, uint32_t delta)
{
    const CardResult loaded = load_register(block, kIncrement);
    if (loaded != CardResult::Ok)
        return loaded;
    const uint32_t value = le32(value_register_->data()) + delta;
    // Only the first copy of the value is updated in the register; transfer rebuilds the
    // complement and the second copy from it.
    put_le32(value_register_->data(), value);
    return CardResult::Ok;
}

CardResult MifareClassicCard::decrement(int block, uint32_t delta)
{
    const CardResult loaded = load_register(block, kDecrement);
    if (loaded != CardResult::Ok)
        return loaded;
    const uint32_t value = le32(value_register_->data()) - delta;
    put_le32(value_register_->data(), value);
    return CardResult::Ok;
}

CardResult MifareClassicCard::restore(int block)
{
    // Restore shares the decrement column of the access table and loads the value unchanged.
    return load_register(block, kDecrement);
}

CardResult MifareClassicCard::transfer(int block)
{
    if (is_trailer(block))
        return CardResult::AccessDenied;
    const CardResult allowed = check_access(block, kDecrement);
    if (allowed != CardResult::Ok)
        return allowed;
    if (!value_register_)
        return CardResult::ValueFormat;
    // The target need not hold a value already, as all sixteen bytes are written: three forms of
    // the value, then the address bytes of the block the register was loaded from. The register is
    // kept, so the same value can go to several blocks.
    Block &target = blocks_[block];
    const uint32_t value = le32(value_register_->data());
    put_le32(target.data(), value);
    put_le32(target.data() + 4, ~value);
    put_le32(target.data() + 8, value);
    std::memcpy(target.data() + 12, value_register_->data() + 12, 4);
    return CardResult::Ok;
}

}  // namespace tagsim

