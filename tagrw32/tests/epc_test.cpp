// EPC tags against the simulated reader.
#include "reader_fixture.h"

#include <cstring>

using Frames = std::vector<std::pair<uint8_t, Bytes>>;

class Epc : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested here before the reader is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        unlock();
        sim.with_reader([](tagsim::ReaderDevice &reader) { reader.epc.emplace(); });
    }
    // Returns a copy of the tag's present state, and relies on SetUp having put a tag in place.
    tagsim::EpcTag tag()
    {
        return sim.with_reader([](tagsim::ReaderDevice &reader) { return *reader.epc; });
    }
};

TEST_F(Epc, PollWritePasswordDestroy)
{
    const tagsim::EpcTag fresh;
    const unsigned char mask[2] = {0x30, 0x14};
    unsigned char result[32];
    std::memset(result, 0xEE, sizeof result);
    ASSERT_EQ(EPC_poll(handle, 2, mask, result), RF_OK);
    // Three lead bytes and the 12 of the EPC make 15, so six zeros follow.
    Bytes expected = joined({Bytes{1, 0x30, 0x00}, fresh.epc});
    expected.resize(21, 0);  // the rest of the 21 bytes is zero
    EXPECT_EQ(Bytes(result, result + 21), expected);
    // The byte after the 21 keeps its fill, which shows where the poll stops writing.
    EXPECT_EQ(result[21], 0xEE);

    const unsigned char last[1] = {0x2B};
    ASSERT_EQ(EPC_write(handle, 11, 1, last), RF_OK);
    EXPECT_EQ(tag().epc[11], 0x2B);
    const unsigned char password[3] = {0x0A, 0x0B, 0x0C};
    ASSERT_EQ(EPC_write_password(handle, password), RF_OK);
    EXPECT_EQ(sent(), (Frames{{0x21, {0, 2, 0x30, 0x14}},
                              {0x21, {1, 11, 1, 0x2B}},
                              {0x21, {2, 0x0A, 0x0B, 0x0C}}}));

    // The identity has the layout of a poll reply after its first byte: 0x30, 0x00, then the EPC,
    // fetched anew because its last byte is now 0x2B.
    unsigned char identity[14] = {0x30, 0x00};
    const auto epc = tag().epc;
    std::copy(epc.begin(), epc.end(), identity + 2);
    const unsigned char command[5] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4};
    const unsigned char wrong[3] = {0, 0, 0};
    // The wrong password has to come first, while there is still a tag to refuse it. Its frame is
    // frames[0], so the accepted one is frames[1].
    EXPECT_EQ(EPC_destroy(handle, identity, command, wrong), tagsim::status::kBadPassword);
    ASSERT_EQ(EPC_destroy(handle, identity, command, password), RF_OK);
    const Frames frames = sent();
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[1].second.size(), 23u);
    EXPECT_EQ(frames[1].second, joined({Bytes{3}, identity, command, password}));
    EXPECT_TRUE(tag().destroyed);

    std::memset(result, 0xEE, sizeof result);
    // With a mask length of 0 a mismatch cannot be the cause: the destroyed tag no longer answers.
    EXPECT_EQ(EPC_poll(handle, 0, mask, result), tagsim::status::kNoCard);
    EXPECT_EQ(result[0], 0xEE);
}

TEST_F(Epc, MaskThatDoesNotMatchFindsNothing)
{
    const unsigned char mask[1] = {0x31};
    unsigned char result[21] = {};
    EXPECT_EQ(EPC_poll(handle, 1, mask, result), tagsim::status::kNoCard);
}
