// The simulated cards and tags beyond Mifare Classic, on their own and
// through the reader's command handling.
#include "tagsim/reader_device.h"

#include <gtest/gtest.h>

using namespace tagsim;

namespace {

Reply run(ReaderDevice &reader, uint8_t command, Bytes data)
{
    return reader.process(command, data);
}

// A new ReaderDevice starts locked; clearing the flag directly spares these tests the password
// exchange.
ReaderDevice unlocked_reader()
{
    ReaderDevice reader;
    reader.locked = false;
    return reader;
}

}  // namespace

TEST(IsoDepCard, BlockNumbersToggleAndDeselectHalts)
{
    IsoDepCard card;
    ASSERT_TRUE(card.request_ats(5));
    EXPECT_EQ(card.pps(0x11), 0xD5);
    const Bytes select = {0x02, 0x00, 0xA4, 0x04, 0x00, 0x00};
    EXPECT_EQ(card.exchange(select), (Bytes{0x02, 0x90, 0x00}));
    // The repeated 0x02 still carries block number 0 in its lowest bit, so the card does not run
    // the command again and answers with a short block numbered 1.
    EXPECT_EQ(card.exchange(select), (Bytes{0xA3}));  // block 1 was due
    // 0x0B is 0x03 plus the CID bit 0x08: block number 1, the one still due, followed by CID 5 as
    // agreed in request_ats(5). The reply repeats both bytes.
    const Bytes with_cid = {0x0B, 0x05, 0x00, 0xA4, 0x04, 0x00, 0x00};
    EXPECT_EQ(card.exchange(with_cid), (Bytes{0x0B, 0x05, 0x90, 0x00}));
    // Block number 0 is due again here, so the CID 4 alone explains the silence.
    EXPECT_FALSE(card.exchange(Bytes{0x0A, 0x04, 0x00}));  // another CID: silent
    EXPECT_EQ(card.exchange(Bytes{0xC2}), (Bytes{0xC2}));
    EXPECT_FALSE(card.in_protocol());
    EXPECT_FALSE(card.request_ats(0));
}

TEST(TypeBCard, HaltedCardWakesOnlyWhenAsked)
{
    TypeBCard card(TypeBCard::Kind::Memory, 0xA1B2C3D4);
    ASSERT_TRUE(card.request(false));
    EXPECT_FALSE(card.attrib(0x01020304));
    ASSERT_TRUE(card.attrib(0xA1B2C3D4));
    // The halt frame carries the identifier lowest byte first: 0xA1B2C3D4 becomes D4 C3 B2 A1.
    EXPECT_EQ(card.exchange(Bytes{0x50, 0xD4, 0xC3, 0xB2, 0xA1}), (Bytes{0x00}));
    EXPECT_FALSE(card.request(false));
    // Waking does not restore the earlier selection, so attrib is sent again before the next
    // exchange.
    EXPECT_TRUE(card.request(true));
    // A frame of the wrong size is answered with the bad-frame status.
    ASSERT_TRUE(card.attrib(0xA1B2C3D4));
    EXPECT_EQ(card.exchange(Bytes{0x24, 0}), (Bytes{0x24, TypeBCard::kStatusBadFrame}));
}

TEST(At080Tag, NothingHappensBeforeTheRequest)
{
    At080Tag tag;
    // Silence and refusal are different results: no reply at all before the 0x70 request, then a
    // kRefused reply to the very same frame once the request has been made.
    EXPECT_FALSE(tag.process(0x74, Bytes{1}));
    EXPECT_FALSE(tag.process(0x7B, Bytes{}));
    ASSERT_TRUE(tag.process(0x70, Bytes{}));
    EXPECT_EQ(tag.process(0x74, Bytes{1}), (Bytes{At080Tag::kRefused, At080Tag::kNotAuthenticated}));
    EXPECT_FALSE(tag.process(0x74, Bytes{1, 2})) << "wrong length: silent";
}

TEST(VicinityTag, LocksHoldAndBlocksStayInRange)
{
    VicinityTag tag({1, 2, 3, 4, 5, 6, 7, 0xE0});
    // Eight bytes are two blocks: from 26 they end at the last block, 27, while from 27 they would
    // run one past it.
    EXPECT_EQ(tag.write(26, Bytes(8, 0xAA)), VicinityTag::kOk);
    EXPECT_EQ(tag.write(27, Bytes(8, 0xAA)), VicinityTag::kBlockUnavailable);
    EXPECT_EQ(tag.lock(26), VicinityTag::kOk);
    EXPECT_EQ(tag.lock(26), VicinityTag::kAlreadyLocked);
    // This write covers blocks 25 and 26, and only 26 is locked. Block 25 must still read zero
    // afterwards, which proves that the locks are checked before copying starts.
    EXPECT_EQ(tag.write(25, Bytes(8, 0xBB)), VicinityTag::kLocked);
    EXPECT_EQ(tag.block(25), (VicinityTag::TagBlock{0, 0, 0, 0})) << "nothing of a refused write";
    EXPECT_EQ(tag.write_dsfid(9), VicinityTag::kOk);
    EXPECT_EQ(tag.lock_dsfid(), VicinityTag::kOk);
    EXPECT_EQ(tag.write_dsfid(8), VicinityTag::kLocked);
    EXPECT_EQ(tag.dsfid, 9);
}

TEST(ReaderDevice, SharedCommandBytesFollowTheReaderModel)
{
    ReaderDevice reader = unlocked_reader();
    reader.sam_slots[0].emplace();
    reader.vicinity_tags.emplace_back(VicinityTag::Uid{1, 2, 3, 4, 5, 6, 7, 0xE0});
    ASSERT_EQ(run(reader, 0x08, {0}).status, 0);  // slot 0 reset

    // The vicinity model reads 0x10 as I-CODE and 0x20 as ISO 15693.
    EXPECT_EQ(run(reader, 0x10, {0x03, 0x07}).data, (Bytes{0x07}));
    EXPECT_EQ(run(reader, 0x20, {0x00, 0x26, 0x00, 0x00}).data.size(), 12u);

    // Only the model changes on the same device, so the differing results for 0x10 and 0x20 come
    // from the dispatch and not from a new setup.
    reader.model = ReaderModel::ContactSlots;
    EXPECT_EQ(run(reader, 0x10, {0x11, 0x13}).status, 0);
    // The stored bytes show that 0x10 reached the contact slot this time and not the vicinity tag.
    EXPECT_EQ(reader.sam_slots[0]->pps, (std::array<uint8_t, 2>{0x11, 0x13}));
    EXPECT_EQ(run(reader, 0x20, {4, 2, 0x00, 0xA4, 0x00, 0x00}).data, (Bytes{0x90, 0x00}));
}

TEST(ReaderDevice, FamilyCommandsWaitForTheUnlock)
{
    ReaderDevice reader;
    // The tag is in place from the start, so the lock alone decides between the two answers to
    // 0x67.
    reader.srix4k.emplace();
    EXPECT_EQ(run(reader, 0x67, {}).status, status::kLocked);
    reader.locked = false;
    EXPECT_EQ(run(reader, 0x67, {}).data, (Bytes{0x3A}));
}
