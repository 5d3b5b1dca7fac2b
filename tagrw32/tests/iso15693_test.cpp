// ISO 15693 tags through reader command 0x20 against the simulated reader.
#include "reader_fixture.h"

#include <cstring>
#include <functional>

using tagsim::Reply;
using tagsim::VicinityTag;
using Frames = std::vector<std::pair<uint8_t, Bytes>>;

namespace {

constexpr uint8_t kCmd = 0x20;
// UIDs are kept low byte first, with 0xE0 last. The slot is the low half of the first byte, so
// 0x01 and 0x11 share slot 1 while 0x0A falls into slot 10.
const VicinityTag::Uid kUidA = {0x01, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x04, 0xE0};  // slot 1
const VicinityTag::Uid kUidB = {0x0A, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0x04, 0xE0};  // slot 10
const VicinityTag::Uid kUidC = {0x11, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0x04, 0xE0};  // slot 1 too
// Stands in the UID field of requests that do not address a tag by its UID.
const Bytes kZeros(8, 0);

Bytes bytes(const VicinityTag::Uid &uid)
{
    return Bytes(uid.begin(), uid.end());
}

}  // namespace

// Unlocks the reader and gives tests direct access to the simulated tags, so that a command's
// effect can be checked on the tag as well as in the frames. Tags are named by their position in
// the last put_tags list. The two output helpers differ because the library's length byte counts
// itself in one call and not in the others.
class Iso15693 : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        unlock();
    }
    // Replaces the tags in the field with new ones, so states, locks and contents left by earlier
    // commands are gone. An empty list clears the field.
    void put_tags(std::initializer_list<VicinityTag::Uid> uids)
    {
        sim.with_reader([&](tagsim::ReaderDevice &reader) {
            reader.vicinity_tags.clear();
            for (const auto &uid : uids)
                reader.vicinity_tags.emplace_back(uid);
        });
    }
    // Returns a copy, a snapshot of the tag at this moment; changing it does not reach the reader.
    // The index must lie within the last put_tags list.
    VicinityTag tag(int index)
    {
        return sim.with_reader([index](tagsim::ReaderDevice &r) { return r.vicinity_tags[index]; });
    }
    // Runs the change on the reader's own tag, so the callable has to take its argument by
    // reference for the change to last.
    template <typename Change>
    void change_tag(int index, Change change)
    {
        sim.with_reader([&](tagsim::ReaderDevice &r) { change(r.vicinity_tags[index]); });
    }
    // A length byte and that many bytes after it.
    Bytes out_bytes(const unsigned char *out) { return Bytes(out + 1, out + 1 + out[0]); }
    // The sixteen-slot inventory's length byte counts itself.
    Bytes inventory_bytes(const unsigned char *out) { return Bytes(out + 1, out + out[0]); }
};

TEST_F(Iso15693, InventoryInSixteenSlots)
{
    put_tags({kUidA, kUidB});
    change_tag(1, [](VicinityTag &t) { t.dsfid = 0x3C; });
    unsigned char out[160] = {};
    ASSERT_EQ(rf_inventory(handle, 0, 0x99, out), RF_OK);
    // The AFI 0x99 is not sent, because mode 0 does not select by AFI; its place in the request
    // holds zero.
    EXPECT_EQ(sent(), (Frames{{kCmd, {0x00, 0x06, 0x00, 0x00}}}));
    // One byte for the length itself and nine for each tag, DSFID and UID: 1 + 2 * 9 = 19.
    EXPECT_EQ(out[0], 19);
    EXPECT_EQ(inventory_bytes(out), joined({Bytes{0x00}, kUidA, Bytes{0x3C}, kUidB}));

    // Slot 1 collides: its stray bytes are passed over, the other tag found.
    put_tags({kUidA, kUidB, kUidC});
    ASSERT_EQ(rf_inventory(handle, 0, 0, out), RF_OK);
    EXPECT_EQ(inventory_bytes(out), joined({Bytes{0x00}, kUidB}));

    put_tags({});
    std::memset(out, 0xEE, sizeof out);
    // With no tag found the result is 1 and the buffer, length byte included, stays untouched.
    EXPECT_EQ(rf_inventory(handle, 0, 0, out), 1);
    EXPECT_EQ(out[0], 0xEE);
}

TEST_F(Iso15693, InventoryInOneSlotAndByAfi)
{
    put_tags({kUidA, kUidB});
    change_tag(1, [](VicinityTag &t) { t.afi = 7; });
    unsigned char out[160] = {};
    ASSERT_EQ(rf_inventory(handle, 3, 7, out), RF_OK);  // AFI 7, one slot
    // In one slot the length byte does not count itself, hence the other helper.
    EXPECT_EQ(out_bytes(out), joined({Bytes{0x00}, kUidB}));
    // Without the AFI bit both tags answer in the same slot.
    EXPECT_EQ(rf_inventory(handle, 2, 7, out), tagsim::vicinity::kCollision);  // both, one slot
    ASSERT_EQ(rf_inventory(handle, 1, 7, out), RF_OK);
    // Mode bit 0 adds the AFI flag 0x10 and mode bit 1 the one-slot flag 0x20 to the base 0x06:
    // mode 3 gives 0x36, mode 2 gives 0x26, mode 1 gives 0x16.
    EXPECT_EQ(sent(), (Frames{{kCmd, {0x00, 0x36, 0x07, 0x00}},
                              {kCmd, {0x00, 0x26, 0x00, 0x00}},
                              {kCmd, {0x00, 0x16, 0x07, 0x00}}}));
    // Two reader status bytes, the tag's flags with the error bit set, then the error code, which
    // becomes the result.
    sim.override_reply(kCmd, Reply{0, {0, 0, 1, 0x0F}});
    EXPECT_EQ(rf_inventory(handle, 2, 0, out), 0x0F);
}

TEST_F(Iso15693, StandardTestOfTheCommandsWithoutData)
{
    // One library call with the exact request it must send; the name appears in the trace when a
    // check fails.
    struct Case {
        const char *name;
        std::function<int16_t(int32_t)> call;
        Bytes request;
    };
    const unsigned char four[4] = {1, 2, 3, 4};
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned char *uid = kUidA.data();
    const Bytes a = bytes(kUidA);
    // The second request byte starts from 0x02; mode bit 0 adds 0x10 (selected tag) and bit 1 adds
    // 0x20 (addressed). Without bit 1 the UID field is zeros, even where a UID is passed. Bit 2
    // adds 0x40 for writing blocks (6 gives 0x62) and for the AFI (5 gives 0x52), but has no
    // effect on reset to ready or on EAS. The two-block commands carry 0x40 without it: 2 gives
    // 0x62, 1 gives 0x52.
    const Case cases[] = {
        {"select", [&](int32_t h) { return rf_select_uid(h, uid); }, joined({Bytes{0x01, 0x22}, a})},
        {"ready addressed", [&](int32_t h) { return rf_reset_to_ready(h, 2, uid); },
         joined({Bytes{0x02, 0x22}, a})},
        {"ready selected", [&](int32_t h) { return rf_reset_to_ready(h, 5, uid); },
         joined({Bytes{0x02, 0x12}, kZeros})},
        {"write blocks", [&](int32_t h) { return rf_write_mulblock(h, 6, 2, 1, uid, four); },
         joined({Bytes{0x06, 0x62, 2, 1}, a, four})},
        {"lock block", [&](int32_t h) { return rf_lock_block(h, 2, 3, uid); },
         joined({Bytes{0x07, 0x22, 3}, a})},
        {"write AFI", [&](int32_t h) { return rf_write_AFI(h, 5, 7, uid); },
         joined({Bytes{0x08, 0x52, 7}, kZeros})},
        {"write DSFID", [&](int32_t h) { return rf_write_DSFID(h, 2, 9, uid); },
         joined({Bytes{0x09, 0x22, 9}, a})},
        {"lock DSFID", [&](int32_t h) { return rf_lock_DSFID(h, 2, uid); },
         joined({Bytes{0x0A, 0x22}, a})},
        {"lock AFI", [&](int32_t h) { return rf_lock_AFI(h, 0, uid); },
         joined({Bytes{0x0E, 0x02}, kZeros})},
        {"set EAS", [](int32_t h) { return rf_set_EAS(h, 1); }, {0x10, 0x12, 0x04}},
        {"clear EAS", [](int32_t h) { return rf_clear_EAS(h, 0); }, {0x11, 0x02, 0x04}},
        {"lock EAS", [](int32_t h) { return rf_lock_EAS(h, 6); }, {0x13, 0x02, 0x04}},
        {"write 2 blocks", [&](int32_t h) { return rf_write_2_blocks(h, 2, 4, uid, eight); },
         joined({Bytes{0x14, 0x62, 4}, a, eight})},
        {"lock 2 blocks", [&](int32_t h) { return rf_lock_2_blocks(h, 1, 4, uid); },
         joined({Bytes{0x15, 0x52, 4}, kZeros})},
    };
    // A data part the reader may return, and the result each of the calls above must make of it.
    struct Answer {
        Bytes reply;
        int16_t result;
    };
    // The order of the checks shows in these rows: a reader status byte that is not zero is the
    // result, even with a tag error behind it, as in the fourth row. Only then does bit 0 of the
    // tag's flags count, and the error code after it is returned.
    const Answer answers[] = {
        {{0, 0, 0}, RF_OK},
        {{0, 0, 1, 0x12}, 0x12},  // the tag's error code
        {{0x03, 0}, 3},           // the reader's status bytes
        {{0, 0x02, 1, 0x12}, 2},
        {{0, 0, 0x02, 0x12}, RF_OK},  // only the error flag counts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const Answer &answer : answers) {
            // An override answers a single command, so it is set again before each call.
            sim.override_reply(kCmd, Reply{0, answer.reply});
            EXPECT_EQ(c.call(handle), answer.result);
            EXPECT_EQ(sent(), (Frames{{kCmd, c.request}}));
        }
        // A failing status of the reply frame itself, with no data, is passed on unchanged.
        sim.override_reply(kCmd, Reply{0x07, {}});
        EXPECT_EQ(c.call(handle), 0x07);
        sent();
    }
}

TEST_F(Iso15693, SelectQuietAndReady)
{
    put_tags({kUidA, kUidB});
    ASSERT_EQ(rf_select_uid(handle, kUidA.data()), RF_OK);
    EXPECT_EQ(tag(0).state, VicinityTag::State::Selected);
    // Mode 1 goes to whichever tag is selected, so no UID is needed; the second tag's AFI shows
    // that it was not touched.
    ASSERT_EQ(rf_write_AFI(handle, 1, 0x42, nullptr), RF_OK);  // the selected tag
    EXPECT_EQ(tag(0).afi, 0x42);
    EXPECT_EQ(tag(1).afi, 0);

    ASSERT_EQ(rf_stay_quiet(handle, kUidB.data()), RF_OK);
    // A tag does not answer Stay Quiet in ISO 15693, so its state is looked up in the simulator.
    EXPECT_EQ(tag(1).state, VicinityTag::State::Quiet);
    unsigned char out[160] = {};
    ASSERT_EQ(rf_inventory(handle, 0, 0, out), RF_OK);
    // The quiet tag no longer takes part in an inventory, until the reset by its UID makes it
    // ready again.
    EXPECT_EQ(inventory_bytes(out), joined({Bytes{0x00}, kUidA}));
    ASSERT_EQ(rf_reset_to_ready(handle, 2, kUidB.data()), RF_OK);
    EXPECT_EQ(tag(1).state, VicinityTag::State::Ready);
    // Third frame of the test, after the select and the AFI write.
    EXPECT_EQ(sent()[2], (std::pair<uint8_t, Bytes>{kCmd, joined({Bytes{0x03, 0x22}, bytes(kUidB)})}));

    put_tags({});
    EXPECT_EQ(rf_select_uid(handle, kUidA.data()), tagsim::vicinity::kNoTag);
    // The second of the reader's status bytes is set, and that value is the result.
    sim.override_reply(kCmd, Reply{0, {0, 0x02}});
    EXPECT_EQ(rf_stay_quiet(handle, kUidA.data()), 2);
}

TEST_F(Iso15693, SystemInformation)
{
    put_tags({kUidA});
    // Two different values, so that a swapped DSFID and AFI would show.
    change_tag(0, [](VicinityTag &t) {
        t.dsfid = 0x5D;
        t.afi = 0x4A;
    });
    unsigned char out[32];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(rf_get_sysinfo(handle, 2, kUidA.data(), out), RF_OK);
    EXPECT_EQ(sent(), (Frames{{kCmd, joined({Bytes{0x04, 0x22}, bytes(kUidA)})}}));
    // Information flags, UID, DSFID, AFI and two memory size bytes: 1 + 8 + 1 + 1 + 2 = 13. The
    // size bytes are one less than what they count, so 27 and 3 mean 28 blocks of 4 bytes.
    EXPECT_EQ(out[0], 13);
    EXPECT_EQ(out_bytes(out), joined({Bytes{0x0F}, kUidA, Bytes{0x5D, 0x4A, 27, 3}}));
    // First byte after the length byte and the 13 bytes it counts; it must stay as it was.
    EXPECT_EQ(out[14], 0xEE);

    sim.override_reply(kCmd, Reply{0, joined({Bytes{0, 0, 0x03}, kUidA, Bytes{1, 2, 3, 4}})});
    ASSERT_EQ(rf_get_sysinfo(handle, 0, nullptr, out), RF_OK);
    // The length follows the information flags, not the size of the reply: 0x03 announces DSFID
    // and AFI but no memory size, so 1 + 8 + 2 = 11 and the trailing 3 and 4 are not counted.
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(sent(), (Frames{{kCmd, joined({Bytes{0x04, 0x02}, kZeros})}}));
    sim.override_reply(kCmd, Reply{0, {0x01, 0}});
    EXPECT_EQ(rf_get_sysinfo(handle, 0, nullptr, out), 1);
}

TEST_F(Iso15693, BlocksWrittenReadLockedAndTheirSecurity)
{
    put_tags({kUidA});
    const unsigned char *uid = kUidA.data();
    const unsigned char data[8] = {0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23};
    ASSERT_EQ(rf_write_mulblock(handle, 2, 4, 2, uid, data), RF_OK);
    unsigned char out[160] = {};
    ASSERT_EQ(rf_read_mulblock(handle, 2, 4, 2, uid, out), RF_OK);
    // The tag's flags byte comes first, then blocks 4 and 5 without a gap.
    EXPECT_EQ(out_bytes(out), joined({Bytes{0x00}, data}));
    ASSERT_EQ(rf_lock_block(handle, 2, 4, uid), RF_OK);
    // Locking twice is an error from the tag, not a silent success.
    EXPECT_EQ(rf_lock_block(handle, 2, 4, uid), VicinityTag::kAlreadyLocked);
    EXPECT_EQ(rf_write_mulblock(handle, 2, 4, 1, uid, data), VicinityTag::kLocked);
    ASSERT_EQ(rf_read_mulblock(handle, 6, 4, 2, uid, out), RF_OK);  // with security status
    // Mode bit 2 sets the option flag, and each block is then preceded by its security byte: 1 for
    // the locked block 4, 0 for block 5.
    EXPECT_EQ(out_bytes(out), (Bytes{0x00, 1, 0x10, 0x11, 0x12, 0x13, 0, 0x20, 0x21, 0x22, 0x23}));
    ASSERT_EQ(rf_get_mulblock_security(handle, 2, 3, 3, uid, out), RF_OK);
    // Flags, then one byte each for blocks 3, 4 and 5; only the middle one is locked.
    EXPECT_EQ(out_bytes(out), (Bytes{0x00, 0, 1, 0}));
    // Blocks past the end: the tag's error code.
    EXPECT_EQ(rf_read_mulblock(handle, 2, 27, 2, uid, out), RF_OK);
    // The call itself returned RF_OK, so a caller has to look at the flags byte: bit 0 set means
    // that the error code follows instead of data.
    EXPECT_EQ(out_bytes(out), (Bytes{0x01, VicinityTag::kBlockUnavailable}));

    const Frames frames = sent();
    ASSERT_EQ(frames.size(), 8u);
    // Frames are picked by position: 0 the write, 1 the plain read, 5 the read with security
    // status, 6 the security query.
    EXPECT_EQ(frames[0].second, joined({Bytes{0x06, 0x22, 4, 2}, kUidA, data}));
    EXPECT_EQ(frames[1].second, joined({Bytes{0x05, 0x22, 4, 2}, kUidA}));
    EXPECT_EQ(frames[5].second, joined({Bytes{0x05, 0x62, 4, 2}, kUidA}));
    EXPECT_EQ(frames[6].second, joined({Bytes{0x0B, 0x22, 3, 3}, kUidA}));
    EXPECT_EQ(tag(0).block(5), (VicinityTag::TagBlock{0x20, 0x21, 0x22, 0x23}));
}

TEST_F(Iso15693, ReadRoomBoundsWhatArrives)
{
    // Two zero status bytes, then values from 0x42 upwards that all differ, so a shifted copy
    // would be noticed.
    Bytes reply(20);
    for (std::size_t i = 0; i < reply.size(); ++i)
        reply[i] = static_cast<uint8_t>(i == 0 || i == 1 ? 0 : 0x40 + i);
    // Left without initial values: the zeros checked behind the data therefore come from the call.
    unsigned char out[160];
    // Option flag, two blocks: room 12, so 13 bytes of the 20 arrive.
    sim.override_reply(kCmd, Reply{0, reply});
    ASSERT_EQ(rf_read_mulblock(handle, 4, 0, 2, nullptr, out), RF_OK);
    // 20 bytes less the two status bytes. Of the 13 that arrive 11 are tag data, and the remaining
    // 18 - 11 = 7 places are zero.
    EXPECT_EQ(out[0], 18);
    EXPECT_EQ(Bytes(out + 1, out + 12), Bytes(reply.begin() + 2, reply.begin() + 13));
    EXPECT_EQ(Bytes(out + 12, out + 19), Bytes(7, 0));
    // No option flag: room 10, 11 bytes arrive.
    sim.override_reply(kCmd, Reply{0, reply});
    ASSERT_EQ(rf_read_mulblock(handle, 0, 0, 2, nullptr, out), RF_OK);
    // 11 bytes less the two status bytes leave 9 data bytes; the tenth place is already zero.
    EXPECT_EQ(Bytes(out + 1, out + 10), Bytes(reply.begin() + 2, reply.begin() + 11));
    EXPECT_EQ(out[10], 0);
    EXPECT_EQ(sent(), (Frames{{kCmd, joined({Bytes{0x05, 0x42, 0, 2}, kZeros})},
                              {kCmd, joined({Bytes{0x05, 0x02, 0, 2}, kZeros})}}));
    // A reply without even the reader's two status bytes.
    std::memset(out, 0xEE, sizeof out);
    sim.override_reply(kCmd, Reply{0, {0}});
    EXPECT_EQ(rf_read_mulblock(handle, 0, 0, 1, nullptr, out), RF_ERR_COMM);
    sim.override_reply(kCmd, Reply{0, {}});
    EXPECT_EQ(rf_get_mulblock_security(handle, 0, 0, 1, nullptr, out), RF_ERR_COMM);
    // Neither of the two failed reads wrote to the buffer.
    EXPECT_EQ(out[0], 0xEE);
}

TEST_F(Iso15693, InventoryReadCollectsEachTagsBlocks)
{
    put_tags({kUidA});
    const unsigned char data[8] = {0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23};
    ASSERT_EQ(rf_write_mulblock(handle, 2, 0, 2, kUidA.data(), data), RF_OK);
    sent();
    unsigned char out[160] = {};
    ASSERT_EQ(rf_inventory_read(handle, 2, 0, 0, 2, out), RF_OK);  // one slot
    // Just the block data: the flags byte that rf_read_mulblock keeps is removed here.
    EXPECT_EQ(out_bytes(out), Bytes(data, data + 8));
    ASSERT_EQ(rf_fast_inventory_read(handle, 6, 0, 0, 2, out), RF_OK);  // UID first
    // Mode bit 2 sets the option flag (0x66 instead of 0x26), which puts the tag's UID in front of
    // its blocks.
    EXPECT_EQ(out_bytes(out), joined({kUidA, data}));
    // Sixteen slots, the reply ending right after the one record: one tag.
    ASSERT_EQ(rf_inventory_read(handle, 0, 0, 0, 2, out), RF_OK);
    EXPECT_EQ(out_bytes(out), Bytes(data, data + 8));
    EXPECT_EQ(sent(), (Frames{{kCmd, {0x0C, 0x26, 0x04, 0x00, 0x00, 0x00, 0x02}},
                              {kCmd, {0x0D, 0x66, 0x04, 0x00, 0x00, 0x00, 0x02}},
                              {kCmd, {0x0C, 0x06, 0x04, 0x00, 0x00, 0x00, 0x02}}}));

    put_tags({kUidA, kUidB});
    change_tag(1, [](VicinityTag &t) { t.afi = 9; });
    ASSERT_EQ(rf_inventory_read(handle, 0, 0, 0, 1, out), RF_OK);
    // Two tags in slots of their own, one block of 4 bytes each.
    EXPECT_EQ(out[0], 8);
    ASSERT_EQ(rf_inventory_read(handle, 1, 9, 0, 1, out), RF_OK);  // by AFI
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(sent().back().second, (Bytes{0x0C, 0x16, 0x04, 0x09, 0x00, 0x00, 0x01}));
    // Four blocks per tag: the byte-sized room would wrap to nothing.
    ASSERT_EQ(rf_inventory_read(handle, 0, 0, 0, 4, out), RF_OK);
    // 2 tags * 4 blocks * 4 bytes.
    EXPECT_EQ(out[0], 32);
    // Block 28 does not exist either, but with both tags in one slot the collision is reported;
    // the tag's own error appears once a single tag is left.
    EXPECT_EQ(rf_inventory_read(handle, 2, 0, 27, 2, out), tagsim::vicinity::kCollision);
    put_tags({kUidA});
    EXPECT_EQ(rf_inventory_read(handle, 2, 0, 27, 2, out), VicinityTag::kBlockUnavailable);
    put_tags({});
    std::memset(out, 0xEE, sizeof out);
    // An empty field is a success with length 0 here, whereas rf_inventory returns 1 for it.
    ASSERT_EQ(rf_inventory_read(handle, 0, 0, 0, 1, out), RF_OK);
    EXPECT_EQ(out[0], 0);

    // More data per tag than one reply carries is refused before any traffic.
    host_bytes();
    EXPECT_EQ(rf_inventory_read(handle, 0, 0, 0, 38, out), RF_OK);
    // Shows that 38 blocks did go out, and also empties the record for the two refusals that
    // follow.
    EXPECT_FALSE(host_bytes().empty());
    EXPECT_EQ(rf_inventory_read(handle, 0, 0, 0, 39, out), RF_ERR_PARAM);
    // With the option flag the UID takes part of the room: 37 * 4 + 8 = 156 bytes, the same as the
    // 39 * 4 just refused, while 38 * 4 = 152 fits.
    EXPECT_EQ(rf_fast_inventory_read(handle, 4, 0, 0, 37, out), RF_ERR_PARAM);
    EXPECT_TRUE(host_bytes().empty());
}

TEST_F(Iso15693, ElectronicArticleSurveillance)
{
    put_tags({kUidA});
    unsigned char out[40];
    std::memset(out, 0xEE, sizeof out);
    // As long as EAS is off the tag keeps silent, which looks the same as no tag.
    EXPECT_EQ(rf_alarm_EAS(handle, 0, out), tagsim::vicinity::kNoTag);
    ASSERT_EQ(rf_set_EAS(handle, 0), RF_OK);
    ASSERT_EQ(rf_alarm_EAS(handle, 0, out), RF_OK);
    EXPECT_EQ(Bytes(out, out + 32), Bytes(VicinityTag::kEasSequence.begin(),
                                          VicinityTag::kEasSequence.end()));
    // The sequence is 32 bytes with no length byte in front; the one after it must be untouched.
    EXPECT_EQ(out[32], 0xEE);
    ASSERT_EQ(rf_lock_EAS(handle, 0), RF_OK);
    EXPECT_EQ(rf_clear_EAS(handle, 0), VicinityTag::kLocked);
    EXPECT_EQ(sent()[2], (std::pair<uint8_t, Bytes>{kCmd, {0x12, 0x02, 0x04}}));
    sim.override_reply(kCmd, Reply{0, {0, 0, 1, 0x0F}});
    EXPECT_EQ(rf_alarm_EAS(handle, 0, out), 0x0F);
}

TEST_F(Iso15693, TwoBlocksAtAnEvenBlock)
{
    put_tags({kUidA});
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    host_bytes();
    // An odd first block is refused by the library itself, before any traffic.
    EXPECT_EQ(rf_write_2_blocks(handle, 2, 3, kUidA.data(), data), RF_ERR_VALUE_FORMAT);
    EXPECT_TRUE(host_bytes().empty());
    ASSERT_EQ(rf_write_2_blocks(handle, 2, 6, kUidA.data(), data), RF_OK);
    // The second half of the data goes to the odd block of the pair, 7.
    EXPECT_EQ(tag(0).block(7), (VicinityTag::TagBlock{5, 6, 7, 8}));
    ASSERT_EQ(rf_lock_2_blocks(handle, 2, 6, kUidA.data()), RF_OK);
    EXPECT_TRUE(tag(0).block_locked(6) && tag(0).block_locked(7));
    EXPECT_EQ(rf_write_2_blocks(handle, 2, 6, kUidA.data(), data), VicinityTag::kLocked);
}

TEST_F(Iso15693, SingleBlockWriteIsReadBack)
{
    put_tags({kUidA});
    const unsigned char data[4] = {0xD1, 0xD2, 0xD3, 0xD4};
    ASSERT_EQ(rf_write_single_block(handle, 2, 5, kUidA.data(), data), RF_OK);
    // The mode given was 2, yet both requests carry the option flag 0x40. The write is followed by
    // a read of the same block, and that read decides the result.
    EXPECT_EQ(sent(), (Frames{{kCmd, joined({Bytes{0x06, 0x62, 5, 1}, kUidA, data})},
                              {kCmd, joined({Bytes{0x05, 0x62, 5, 1}, kUidA})}}));
    EXPECT_EQ(tag(0).block(5), (VicinityTag::TagBlock{0xD1, 0xD2, 0xD3, 0xD4}));

    // A locked block keeps its contents: the read-back differs.
    change_tag(0, [](VicinityTag &t) { t.lock(5); });
    // Has to differ from what the block already holds, or the read-back would match although
    // nothing was written.
    const unsigned char other[4] = {0xE1, 0xE2, 0xE3, 0xE4};
    EXPECT_EQ(rf_write_single_block(handle, 2, 5, kUidA.data(), other), RF_ERR_WRITE_CHECK);
    // A block that does not exist reads back as the tag's error: no match.
    EXPECT_EQ(rf_write_single_block(handle, 2, 40, kUidA.data(), other), RF_ERR_WRITE_CHECK);
    sent();
    // The read-back's own failure is the result.
    sim.override_reply(kCmd, Reply{0, {0, 0, 0}});
    sim.override_reply(kCmd, Reply{0x06, {}});
    EXPECT_EQ(rf_write_single_block(handle, 2, 5, kUidA.data(), data), 0x06);
}
