// SRIX4K tags against the simulated reader.
#include "reader_fixture.h"

#include <cstring>

using tagsim::Reply;
using Frames = std::vector<std::pair<uint8_t, Bytes>>;

namespace {

// Carries the tag commands after the poll, which has its own code 0x67.
constexpr uint8_t kCmdTag = 0x68;

}  // namespace

// Each test starts with an unlocked reader and one new tag in the field, not yet polled or
// selected.
class Srix4k : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it must be
        // looked for here before the handle is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        unlock();
        sim.with_reader([](tagsim::ReaderDevice &reader) { reader.srix4k.emplace(); });
    }
};

TEST_F(Srix4k, PollSelectReadWriteUidCompletion)
{
    unsigned char chip = 0;
    ASSERT_EQ(srix4k_poll(handle, &chip), RF_OK);
    EXPECT_EQ(chip, 0x3A);
    ASSERT_EQ(srix4k_select(handle, chip), RF_OK);
    const unsigned char data[4] = {0xCA, 0xFE, 0xBA, 0xBE};
    ASSERT_EQ(srix4k_write(handle, 7, data), RF_OK);
    unsigned char block[4] = {};
    ASSERT_EQ(srix4k_read(handle, 7, block), RF_OK);
    EXPECT_EQ(Bytes(block, block + 4), Bytes(data, data + 4));
    unsigned char uid[8] = {};
    ASSERT_EQ(srix4k_getuid(handle, uid), RF_OK);
    EXPECT_EQ(Bytes(uid, uid + 8), (Bytes{0x3E, 0x1D, 0x02, 0x5C, 0x08, 0x33, 0x02, 0xD0}));
    ASSERT_EQ(srix4k_reset_to_inventory(handle), RF_OK);
    // The return to inventory undoes the selection, so the tag is selected again before the
    // completion.
    ASSERT_EQ(srix4k_select(handle, chip), RF_OK);
    ASSERT_EQ(srix4k_completion(handle), RF_OK);
    // The first data byte is the tag's own command: 0E selects with the chip id, 09 writes and 08
    // reads the block named next, and 0B, 0C and 0F stand alone.
    EXPECT_EQ(sent(), (Frames{{0x67, {}},
                              {kCmdTag, {0x0E, 0x3A}},
                              {kCmdTag, {0x09, 7, 0xCA, 0xFE, 0xBA, 0xBE}},
                              {kCmdTag, {0x08, 7}},
                              {kCmdTag, {0x0B}},
                              {kCmdTag, {0x0C}},
                              {kCmdTag, {0x0E, 0x3A}},
                              {kCmdTag, {0x0F}}}));
    // Completed: the tag stays silent until the field resets.
    EXPECT_EQ(srix4k_poll(handle, &chip), tagsim::status::kNoCard);
    // The silent tag can no longer be read over the field, so its memory is looked at directly.
    EXPECT_EQ(sim.with_reader([](tagsim::ReaderDevice &r) { return r.srix4k->block(7); }),
              (tagsim::Srix4kTag::TagBlock{0xCA, 0xFE, 0xBA, 0xBE}));
}

TEST_F(Srix4k, SelectAnswerMustBeTheChipId)
{
    unsigned char chip = 0;
    ASSERT_EQ(srix4k_poll(handle, &chip), RF_OK);
    // The status is 0, but the tag echoes 3B where 3A was selected; success needs both.
    sim.override_reply(kCmdTag, Reply{0, {0x3B}});
    EXPECT_EQ(srix4k_select(handle, 0x3A), RF_ERR_SRIX_SELECT);
    sim.override_reply(kCmdTag, Reply{0, {}});
    // Chip id 0 is chosen because a missing byte read as zero would match it.
    EXPECT_EQ(srix4k_select(handle, 0x00), RF_ERR_SRIX_SELECT);  // no answer byte, no echo
    EXPECT_EQ(srix4k_select(handle, 0x3B), tagsim::status::kNoCard);  // no such tag answers
    unsigned char block[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // No selection has succeeded so far, so the read is refused and the buffer keeps its fill.
    EXPECT_EQ(srix4k_read(handle, 7, block), tagsim::status::kWrongState);
    EXPECT_EQ(block[0], 0xEE);
}
