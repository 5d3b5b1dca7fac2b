/*
 * Plays a contactless card driven by its state: request() makes it Ready and attrib() with the
 * matching PUPI makes it Active, after which exchange() passes frames to respond() for a processor
 * card or else to memory_command(). A halted card comes back only through request() with
 * wake_halted set. Writing and locking also need a successful password check, which the next
 * attrib() clears.
 */
#include "tagsim/type_b_card.h"

#include "byte_order.h"

#include <algorithm>

namespace tagsim {

TypeBCard::TypeBCard(Kind kind, uint32_t pupi) : kind_(kind), pupi_(pupi)
{
    // Low byte first, as in request(): 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        blocks_[0][i] = static_cast<uint8_t>(pupi >> (8 * i));
}

std::optional<Bytes> TypeBCard::request(bool wake_halted)
{
    if (state_ == State::Halted && !wake_halted)
        return std::nullopt;
    state_ = State::Ready;
    Bytes atqb = {0x50};
    for (int i = 0; i < 4; ++i)
        atqb.push_back(static_cast<uint8_t>(pupi_ >> (8 * i)));
    const Bytes rest = {0x00, 0x00, 0x00, 0x00, 0x00, 0x71, 0x71};
    atqb.insert(atqb.end(), rest.begin(), rest.end());
    return atqb;
}

bool TypeBCard::attrib(uint32_t pupi)
{
    if (state_ != State::Ready || pupi != pupi_)
        return false;
    state_ = State::Active;
    password_checked_ = false;
    return true;
}

bool TypeBCard::halt(uint32_t pupi)
{
    if ((state_ != State::Ready && state_ != State::Active) || pupi != pupi_)
        return false;
    state_ = State::Halted;
    return true;
}

std::optional<Bytes> TypeBCard::exchange(std::span<const uint8_t> frame)
{
    // A halt is handled ahead of the kind and state tests, so it also works on a card that is
    // Ready but not yet Active.
    if (frame.size() == 5 && frame[0] == kHaltB) {
        if (!halt(le32(frame, 1)))
            return std::nullopt;
        return Bytes{0x00};
    }
    if (state_ != State::Active)
        return std::nullopt;
    if (kind_ == Kind::Processor)
        return respond(frame);
    return memory_command(frame);
}

// [opcode, operands (9)] answered by [opcode, status, data].
Bytes TypeBCard::memory_command(std::span<const uint8_t> frame)
{
    if (frame.size() != 10)
        return {frame.empty() ? uint8_t{0} : frame[0], kStatusBadFrame};
    const uint8_t opcode = frame[0];
    // Opcode 0xA3 addresses block 10 with operation 3.
    const int block = opcode >> 4;
    const uint8_t operation = opcode & 0x0F;
    auto answer = [opcode](uint8_t status) { return Bytes{opcode, status}; };
    const bool locked = (lock_bits_ >> block) & 1;

    switch (operation) {
    case kRead: {
        Bytes out = answer(frame[1]);  // a read echoes its parameter byte as status
        out.insert(out.end(), blocks_[block].begin(), blocks_[block].end());
        return out;
    }
    case kWrite:
        if (!password_checked_)
            return answer(kStatusNoPassword);
        if (locked)
            return answer(kStatusLocked);
        std::copy_n(frame.begin() + 2, 8, blocks_[block].begin());
        return answer(kStatusOk);
    case kLock:
        if (!password_checked_)
            return answer(kStatusNoPassword);
        // Bytes 6 and 7 hold the mask. Bits are only added, so this command cannot undo a lock.
        lock_bits_ |= static_cast<uint16_t>(le32(frame, 6));
        return answer(kStatusOk);
    case kCheck:
        password_checked_ = std::equal(password_.begin(), password_.end(), frame.begin() + 2);
        return answer(password_checked_ ? kStatusOk : kStatusNoPassword);
    case kDeselect:
        state_ = State::Idle;
        return answer(kStatusOk);
    case kCount: {
        // Six bytes, lowest first, from frame[4] to frame[9]. The comparison with the counter
        // comes before the subtraction because unsigned arithmetic would wrap.
        uint64_t amount = 0;
        for (int i = 0; i < 6; ++i)
            amount |= static_cast<uint64_t>(frame[4 + i]) << (8 * i);
        if (amount > counter_)
            return answer(kStatusCounterLow);
        counter_ -= amount;
        return answer(kStatusOk);
    }
    default:
        return answer(kStatusBadFrame);
    }
}

}  // namespace tagsim
