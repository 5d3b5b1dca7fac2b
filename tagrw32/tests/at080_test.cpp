// AT080 tags against the simulated reader: every command that changes the
// tag wants its own command byte back.
#include "reader_fixture.h"

#include <cstring>
#include <functional>

using tagsim::At080Tag;
using tagsim::Reply;
using Frames = std::vector<std::pair<uint8_t, Bytes>>;

namespace {

const uint8_t kSerial[4] = {0xC0, 0xB0, 0xA0, 0x80};  // 0x80A0B0C0, little-endian

// Puts the lowest byte first, the order in which these tests pass and read AT080 values: le32(100)
// gives {0x64, 0, 0, 0}.
Bytes le32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

}  // namespace

// Fixture with an AT080 tag in the simulated reader. Tests that work on tag contents call
// wake_and_authenticate() first; the echo test runs on overridden replies instead.
class At080 : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so without
        // this check the code below would still run on a reader that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        unlock();
        // emplace() constructs a new tag, so blocks, keys and values start from their defaults in
        // each test.
        sim.with_reader([](tagsim::ReaderDevice &reader) { reader.at080.emplace(); });
    }
    // Gives a copy taken inside with_reader(). It does not follow later commands, so call it again
    // after each change.
    At080Tag tag()
    {
        return sim.with_reader([](tagsim::ReaderDevice &reader) { return *reader.at080; });
    }
    // Wakes the tag and authenticates with key 0 (zeros).
    void wake_and_authenticate()
    {
        unsigned char serial[4] = {};
        ASSERT_EQ(at080_request(handle, serial), RF_OK);
        ASSERT_EQ(Bytes(serial, serial + 4), Bytes(kSerial, kSerial + 4));
        unsigned char proof[8] = {};
        // Bytes 0 to 3 stay zero to match the key, and the serial follows from byte 4.
        std::memcpy(proof + 4, kSerial, 4);
        ASSERT_EQ(at080_authen(handle, 0, 0, proof), RF_OK);
        // Drops the request and authentication frames, so the caller's next sent() starts with its
        // own commands.
        sent();
    }
};

// Runs each command against four replies in turn: its echo, the echo in the wrong position, no
// data, and a reader status. The replies are overridden, so the arguments need not suit the tag's
// state.
TEST_F(At080, EchoedCommandsLayOutTheirBytes)
{
    struct Case {
        const char *name;
        std::function<int16_t(int32_t)> call;
        uint8_t command;
        Bytes request;
        // The result expected when the status is 0 but the first reply byte is not the command.
        int16_t not_echoed;
    };
    const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char sixteen[16];
    for (int i = 0; i < 16; ++i)
        sixteen[i] = static_cast<uint8_t>(0x40 + i);
    const unsigned char four[4] = {0x11, 0x22, 0x33, 0x44};
    // The 16-bit arguments go out lowest byte first: 0x0102 becomes 02 01 in authen, and 0x0304
    // becomes 04 03 in write_afi.
    const Case cases[] = {
        {"authen", [&](int32_t h) { return at080_authen(h, 0x0102, 3, eight); }, 0x73,
         {0x02, 0x01, 3, 1, 2, 3, 4, 5, 6, 7, 8}, RF_ERR_AT080_AUTHEN},
        {"write", [&](int32_t h) { return at080_write(h, 5, sixteen); }, 0x75,
         joined({Bytes{5}, sixteen}),
         RF_ERR_WRITE_CHECK},
        {"write_val", [&](int32_t h) { return at080_write_val(h, 1, 2, four); }, 0x76,
         {1, 2, 0x11, 0x22, 0x33, 0x44}, RF_ERR_AT080_WRITE_VAL},
        {"decrement", [&](int32_t h) { return at080_decrement(h, 1, 2, four); }, 0x78,
         {1, 2, 0x11, 0x22, 0x33, 0x44}, RF_ERR_AT080_DECREMENT},
        {"increment", [&](int32_t h) { return at080_increment(h, 1, 2, four); }, 0x79,
         {1, 2, 0x11, 0x22, 0x33, 0x44}, RF_ERR_AT080_INCREMENT},
        {"commit", [](int32_t h) { return at080_commit(h); }, 0x7B, {}, RF_ERR_AT080_COMMIT},
        {"halt", [](int32_t h) { return at080_halt(h); }, 0x7C, {}, RF_ERR_AT080_HALT},
        {"write_key", [&](int32_t h) { return at080_write_key(h, 2, four); }, 0x7D,
         {2, 0x11, 0x22, 0x33, 0x44}, RF_ERR_AT080_WRITE_KEY},
        {"write_afi", [](int32_t h) { return at080_write_afi(h, 0x0304, 5, 6); }, 0x7E,
         {0x04, 0x03, 5, 6}, RF_ERR_AT080_WRITE_AFI},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An override answers one command, so a new one is set before each call.
        sim.override_reply(c.command, Reply{0, {c.command}});
        EXPECT_EQ(c.call(handle), RF_OK);
        EXPECT_EQ(sent(), (Frames{{c.command, c.request}}));
        // For authen the reply is 72 73: the right byte in second place must not count as an echo.
        sim.override_reply(c.command, Reply{0, {static_cast<uint8_t>(c.command ^ 0x01), c.command}});
        EXPECT_EQ(c.call(handle), c.not_echoed);
        sim.override_reply(c.command, Reply{0, {}});
        EXPECT_EQ(c.call(handle), c.not_echoed);
        // A reader status other than 0 comes back unchanged, even with the right echo beside it.
        sim.override_reply(c.command, Reply{0x05, {c.command}});
        EXPECT_EQ(c.call(handle), 0x05);
        // Clears the frames of the last three calls; the next case expects exactly one frame in
        // the log.
        sent();
    }
}

TEST_F(At080, BlocksAndKeysOnTheTag)
{
    // Nines where the zero key belongs, with the correct serial behind them, so the key alone
    // causes the refusal.
    unsigned char proof[8] = {9, 9, 9, 9};
    std::memcpy(proof + 4, kSerial, 4);
    unsigned char serial[4] = {};
    ASSERT_EQ(at080_request(handle, serial), RF_OK);
    EXPECT_EQ(at080_authen(handle, 0, 0, proof), RF_ERR_AT080_AUTHEN);  // the key is zeros
    // Also empties the log, which is why the frame list below begins with the first write.
    wake_and_authenticate();

    unsigned char data[16];
    for (int i = 0; i < 16; ++i)
        data[i] = static_cast<uint8_t>(0x80 + i);
    ASSERT_EQ(at080_write(handle, 3, data), RF_OK);
    unsigned char read_back[16] = {};
    ASSERT_EQ(at080_read(handle, 3, read_back), RF_OK);
    EXPECT_EQ(Bytes(read_back, read_back + 16), Bytes(data, data + 16));
    // The library does send this write, as its frame below shows; the refusal comes from the tag's
    // answer.
    EXPECT_EQ(at080_write(handle, 0, data), RF_ERR_WRITE_CHECK);  // the serial block
    EXPECT_EQ(sent(), (Frames{{0x75, joined({Bytes{3}, data})},
                              {0x74, {3}},
                              {0x75, joined({Bytes{0}, data})}}));

    const unsigned char key[4] = {0x5A, 0x5B, 0x5C, 0x5D};
    ASSERT_EQ(at080_write_key(handle, 1, key), RF_OK);
    EXPECT_EQ(at080_write_key(handle, 4, key), RF_ERR_AT080_WRITE_KEY);
    EXPECT_EQ(tag().key(1), (At080Tag::TagKey{0x5A, 0x5B, 0x5C, 0x5D}));

    ASSERT_EQ(at080_write_afi(handle, 0x0102, 0x07, 1), RF_OK);  // and lock it
    // Asking for no lock this time does not help: the earlier lock holds and 0x07 stays.
    EXPECT_EQ(at080_write_afi(handle, 0x0102, 0x08, 0), RF_ERR_AT080_WRITE_AFI);
    EXPECT_EQ(tag().afi(), 0x07);

    ASSERT_EQ(at080_halt(handle), RF_OK);
    // The 0xEE filling shows whether the read from the halted tag touched the caller's buffer.
    std::memset(read_back, 0xEE, sizeof read_back);
    EXPECT_EQ(at080_read(handle, 3, read_back), tagsim::status::kNoCard);
    EXPECT_EQ(read_back[0], 0xEE);
}

// Increment and decrement leave the stored value alone until at080_commit(). The value runs 100 -
// 30 = 70, then 70 + 5 = 75, then 75 - 25 = 50.
TEST_F(At080, ValuesChangeOnCommit)
{
    wake_and_authenticate();
    const Bytes hundred = le32(100);
    ASSERT_EQ(at080_write_val(handle, 2, 1, hundred.data()), RF_OK);
    unsigned char value[4] = {};
    ASSERT_EQ(at080_read_val(handle, 2, 1, value), RF_OK);
    EXPECT_EQ(Bytes(value, value + 4), hundred);

    const Bytes thirty = le32(30);
    ASSERT_EQ(at080_decrement(handle, 2, 1, thirty.data()), RF_OK);
    EXPECT_EQ(tag().value(2, 1), 100u) << "not before the commit";
    ASSERT_EQ(at080_commit(handle), RF_OK);
    EXPECT_EQ(tag().value(2, 1), 70u);
    EXPECT_EQ(at080_commit(handle), RF_ERR_AT080_COMMIT);  // nothing pending

    // The tag holds 70, so taking 71 would go below zero and adding 0xFFFFFFFF would pass 32 bits.
    // The sums further down work out only if neither refused change stays pending.
    EXPECT_EQ(at080_decrement(handle, 2, 1, le32(71).data()), RF_ERR_AT080_DECREMENT);
    EXPECT_EQ(at080_increment(handle, 2, 1, le32(0xFFFFFFFF).data()), RF_ERR_AT080_INCREMENT);
    ASSERT_EQ(at080_increment(handle, 2, 1, le32(5).data()), RF_OK);
    ASSERT_EQ(at080_commit(handle), RF_OK);

    unsigned char result[4] = {};
    // Needs no separate commit: the new value is returned and already stored, and 0x7A is the last
    // frame sent.
    ASSERT_EQ(at080_common_decrement(handle, 2, 1, le32(25).data(), result), RF_OK);
    EXPECT_EQ(Bytes(result, result + 4), le32(50));
    EXPECT_EQ(tag().value(2, 1), 50u);
    const Frames frames = sent();
    // back() on an empty vector is undefined, so this check has to be fatal.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), (std::pair<uint8_t, Bytes>{0x7A, {2, 1, 25, 0, 0, 0}}));
    EXPECT_EQ(at080_write_val(handle, 2, 4, hundred.data()), RF_ERR_AT080_WRITE_VAL);  // no word 4
}
