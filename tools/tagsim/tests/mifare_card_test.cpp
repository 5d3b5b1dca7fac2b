// The simulated card's states, keys and access conditions.
#include "tagsim/mifare_card.h"

#include <gtest/gtest.h>

using namespace tagsim;

namespace {

const Key kTransport = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const Key kOther = {1, 2, 3, 4, 5, 6};

// Trailer with the given conditions (C1 C2 C3 per block) and transport keys.
Block trailer_with(const uint8_t conditions[4])
{
    // Conditions {0, 0, 0, 1} give c1 = 0, c2 = 0 and c3 = 8, because bit j belongs to block j.
    // Bytes 6 to 9 then become FF 07 80 69.
    uint8_t c1 = 0, c2 = 0, c3 = 0;
    for (int j = 0; j < 4; ++j) {
        c1 |= ((conditions[j] >> 2) & 1) << j;
        c2 |= ((conditions[j] >> 1) & 1) << j;
        c3 |= (conditions[j] & 1) << j;
    }
    Block t;
    t.fill(0xFF);
    // Each group of four bits is stored once plain and once inverted across bytes 6 to 8, which
    // lets a reader of the trailer detect damaged access bits.
    t[6] = static_cast<uint8_t>(((~c2 & 0xF) << 4) | (~c1 & 0xF));
    t[7] = static_cast<uint8_t>((c1 << 4) | (~c3 & 0xF));
    t[8] = static_cast<uint8_t>((c3 << 4) | c2);
    t[9] = 0x69;
    return t;
}

MifareClassicCard selected_card()
{
    MifareClassicCard card(0x01020304);
    // EXPECT is used because gtest's ASSERT macros need a function returning void. The card is
    // returned in its selected state, ready for authenticate.
    EXPECT_TRUE(card.request(false));
    EXPECT_TRUE(card.select(0x01020304));
    return card;
}

}  // namespace

TEST(MifareCard, TransportTrailerDecodes)
{
    const MifareClassicCard card;
    for (int block = 0; block < 3; ++block)
        EXPECT_EQ(access_condition(card.block(3), block), 0);
    EXPECT_EQ(access_condition(card.block(3), 3), 1);
    Block broken = card.block(3);
    // Flips the inverted C1 bit of block 0 without its plain copy in byte 7, so the two disagree
    // and no condition can be decoded.
    broken[6] ^= 0x01;
    EXPECT_FALSE(access_condition(broken, 0));
}

TEST(MifareCard, StatesFromRequestToHalt)
{
    MifareClassicCard card(0xAABBCCDD);
    EXPECT_FALSE(card.select(0xAABBCCDD));  // not woken
    ASSERT_TRUE(card.request(false));
    EXPECT_EQ(card.anticollision(), 0xAABBCCDDu);
    EXPECT_FALSE(card.select(0x11111111));
    ASSERT_TRUE(card.select(0xAABBCCDD));
    // A wrong key costs the selection as well, so request and select must both be repeated before
    // the right key is tried.
    EXPECT_EQ(card.authenticate(1, false, kOther), CardResult::AuthFailed);
    Block block;
    EXPECT_EQ(card.read(4, block), CardResult::NotSelected);  // a failed key drops the card
    ASSERT_TRUE(card.request(false));
    ASSERT_TRUE(card.select(0xAABBCCDD));
    EXPECT_EQ(card.read(4, block), CardResult::NotAuthenticated);
    ASSERT_EQ(card.authenticate(1, false, kTransport), CardResult::Ok);
    EXPECT_EQ(card.read(4, block), CardResult::Ok);
    // Authentication covers one sector: sector 1 is blocks 4 to 7, and block 8 already belongs to
    // sector 2.
    EXPECT_EQ(card.read(8, block), CardResult::NotAuthenticated);
    EXPECT_EQ(card.halt(), CardResult::Ok);
    EXPECT_FALSE(card.request(false));  // halted cards answer only a request for all
    EXPECT_TRUE(card.request(true));
}

TEST(MifareCard, DataBlockConditions)
{
    // The condition is C1 C2 C3 read as a binary number. For example, 4 is 100: both keys may read
    // but only key B may write, hence one row for each key.
    struct Case {
        uint8_t condition;
        bool key_b;
        bool read, write;
    };
    for (const Case c : {Case{0, false, true, true}, Case{2, false, true, false},
                         Case{4, false, true, false}, Case{4, true, true, true},
                         Case{3, false, false, false}, Case{3, true, true, true},
                         Case{7, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.condition) << (c.key_b ? " B" : " A"));
        MifareClassicCard card = selected_card();
        const uint8_t conditions[4] = {c.condition, c.condition, c.condition, 1};
        // trailer_with fills both key fields with FF, so the real keys are put in after the
        // trailer.
        card.set_block(7, trailer_with(conditions));
        card.set_keys(1, kTransport, kOther);
        ASSERT_EQ(card.authenticate(1, c.key_b, c.key_b ? kOther : kTransport), CardResult::Ok);
        Block block{};
        // Only success or refusal is compared, so a row does not depend on which error code a
        // refusal gives.
        EXPECT_EQ(card.read(5, block) == CardResult::Ok, c.read);
        EXPECT_EQ(card.write(5, block) == CardResult::Ok, c.write);
    }
}

TEST(MifareCard, TrailerWritesFollowTheTrailerCondition)
{
    MifareClassicCard card = selected_card();
    ASSERT_EQ(card.authenticate(1, false, kTransport), CardResult::Ok);
    Block trailer = card.block(7);
    Block read;
    ASSERT_EQ(card.read(7, read), CardResult::Ok);
    EXPECT_EQ(read[0], 0);  // key A never reads back
    EXPECT_EQ(read[6], 0xFF);

    std::copy(kOther.begin(), kOther.end(), trailer.begin());
    // Byte 6 now claims C1 and C2 are all ones, while their plain copies in bytes 7 and 8 say
    // otherwise. The refusal keeps the session open, as the next write needs no new
    // authentication.
    trailer[6] = 0x00;  // inconsistent access bytes
    EXPECT_EQ(card.write(7, trailer), CardResult::BadAccessBits);
    const uint8_t read_only[4] = {2, 2, 2, 6};  // trailer 110: nothing writable
    Block locked = trailer_with(read_only);
    std::copy(kOther.begin(), kOther.end(), locked.begin());
    // This write is judged by the conditions in force before it. The new ones apply at once, so
    // the following write is denied within the same session.
    ASSERT_EQ(card.write(7, locked), CardResult::Ok);
    EXPECT_EQ(card.key_a(1), kOther);
    EXPECT_EQ(card.write(7, card.block(7)), CardResult::AccessDenied);
    // Block 0 lies in sector 0, which was never authenticated, so this is not an access condition
    // refusal.
    EXPECT_EQ(card.write(0, read), CardResult::NotAuthenticated);
}

TEST(MifareCard, ValueOperations)
{
    MifareClassicCard card = selected_card();
    ASSERT_EQ(card.authenticate(1, false, kTransport), CardResult::Ok);
    // A value block holds the number three times, lowest byte first, with the middle copy
    // inverted: 10 is 0A 00 00 00, then F5 FF FF FF, then 0A 00 00 00. Bytes 12 to 15 hold the
    // address byte 5 as 05 FA 05 FA.
    Block value{};
    value[0] = value[8] = 10;
    value[4] = value[5] = value[6] = value[7] = 0xFF;
    value[4] = static_cast<uint8_t>(~10);
    value[12] = value[14] = 5;
    value[13] = value[15] = static_cast<uint8_t>(~5);
    ASSERT_EQ(card.write(5, value), CardResult::Ok);
    EXPECT_EQ(card.transfer(6), CardResult::ValueFormat);  // nothing loaded yet
    // The result stays in the card until transfer stores it, so block 5 keeps 10 while block 6
    // receives 7.
    ASSERT_EQ(card.decrement(5, 3), CardResult::Ok);
    ASSERT_EQ(card.transfer(6), CardResult::Ok);
    EXPECT_EQ(card.block(6)[0], 7);
    EXPECT_EQ(card.block(6)[4], static_cast<uint8_t>(~7));
    EXPECT_EQ(card.block(6)[12], 5);  // the address travels with the value
    EXPECT_EQ(card.block(5)[0], 10);
    ASSERT_EQ(card.increment(6, 1), CardResult::Ok);
    ASSERT_EQ(card.transfer(6), CardResult::Ok);
    EXPECT_EQ(card.block(6)[0], 8);
    // Block 4 was never written in the value format, so there is no number to add to.
    EXPECT_EQ(card.increment(4, 1), CardResult::ValueFormat);
    // Block 7 is the sector's trailer, and the refusal is about access, not about its format.
    EXPECT_EQ(card.restore(7), CardResult::AccessDenied);
}
