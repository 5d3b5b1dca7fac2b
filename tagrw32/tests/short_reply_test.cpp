// Replies with status 0 that carry less than the command's answer, and EEPROM
// ranges that run past the EEPROM's end.
#include "reader_fixture.h"

#include <cstring>
#include <functional>

using tagsim::Reply;

namespace {

// Marks bytes no call has written; the wider variables below start with the same byte repeated.
constexpr uint8_t kFill = 0x5C;

// One reply that is too short and the call that must reject it. The lambda gives each function the
// same shape, writing its answer to a plain byte buffer.
struct ShortCase {
    const char *name;
    uint8_t command;
    Bytes reply;  // status 0, fewer bytes than the answer
    std::size_t answer;  // bytes of the caller's buffer the answer fills
    std::function<int16_t(int32_t handle, unsigned char *out)> call;
};

}  // namespace

using ShortReply = ReaderTest;

TEST_F(ShortReply, FixedSizeAnswerCutShortIsACommError)
{
    // The short lengths include nothing at all, one byte missing and a chunk cut in half, so a
    // test for an empty reply alone would not pass.
    const ShortCase cases[] = {
        {"block read, nothing", 0x46, {}, 16,
         [](int32_t h, unsigned char *out) { return rf_read(h, 9, out); }},
        {"block read, 2 bytes", 0x46, {0x31, 0x32}, 16,
         [](int32_t h, unsigned char *out) { return rf_read(h, 9, out); }},
        {"block read, 15 bytes", 0x46, Bytes(15, 0x33), 16,
         [](int32_t h, unsigned char *out) { return rf_read(h, 9, out); }},
        {"tag type, 1 byte", 0x41, {0x04}, 2,
         [](int32_t h, unsigned char *out) {
             // The variable starts as the fill pattern and is copied out whatever the result, so a
             // changed value shows up in the buffer comparison.
             uint16_t type = 0x5C5C;
             const int16_t result = rf_request(h, 1, &type);
             std::memcpy(out, &type, 2);
             return result;
         }},
        {"serial, 3 bytes", 0x42, {1, 2, 3}, 4,
         [](int32_t h, unsigned char *out) {
             uint32_t serial = 0x5C5C5C5C;
             const int16_t result = rf_anticoll(h, 0, &serial);
             std::memcpy(out, &serial, 4);
             return result;
         }},
        {"card size, nothing", 0x43, {}, 1,
         [](int32_t h, unsigned char *out) { return rf_select(h, 0x1A2B3C4D, out); }},
        {"output port, nothing", 0x55, {}, 1,
         [](int32_t h, unsigned char *out) { return rf_getport(h, out); }},
        {"clock, 6 bytes", 0x3A, Bytes(6, 0x20), 7,
         [](int32_t h, unsigned char *out) { return rf_gettime(h, out); }},
        {"EEPROM chunk, 10 of 20 bytes", 0x37, Bytes(10, 0xAB), 20,
         [](int32_t h, unsigned char *out) { return rf_srd_eeprom(h, 0, 20, out); }},
    };
    present_card();
    for (const ShortCase &c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char port = 0;
        // This sets a known length that the failing call must leave alone. It has to come before
        // the override, or in the output port case it would use up the short reply itself.
        ASSERT_EQ(rf_getport(handle, &port), RF_OK);  // the last reply length is 1
        sim.override_reply(c.command, Reply{0, c.reply});
        Bytes out(c.answer, kFill);
        EXPECT_EQ(c.call(handle, out.data()), RF_ERR_COMM);
        // The part that did arrive is not handed over either: a short answer leaves the caller's
        // buffer as it was.
        EXPECT_EQ(out, Bytes(c.answer, kFill));
        EXPECT_EQ(rf_get_datalen(), 1);
    }
}

TEST_F(ShortReply, EepromRangePastTheEndIsRefusedBeforeAnyTraffic)
{
    struct Case {
        int16_t address;
        int16_t count;
    };
    // Long enough for the largest count in the table, 512.
    const Bytes data(512, 0x42);
    sent();
    // The open area ends at 512 and the lower one at 256: 440 + 73 = 513 and 255 + 2 = 257 are
    // each one byte too far.
    for (const Case c : {Case{440, 100}, Case{440, 73}, Case{440, 512}, Case{255, 2}}) {
        SCOPED_TRACE(std::to_string(c.address) + " + " + std::to_string(c.count));
        EXPECT_EQ(rf_swr_eeprom(handle, c.address, c.count, data.data()), RF_ERR_PARAM);
        EXPECT_TRUE(sent().empty());
    }

    // The open area up to the last address: two chunks.
    ASSERT_EQ(rf_swr_eeprom(handle, 440, 72, data.data()), RF_OK);
    // 72 bytes split into 40 at 440 (0x01B8) and 32 at 480 (0x01E0).
    const auto frames = sent();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Bytes(frames[0].second.begin(), frames[0].second.begin() + 3),
              (Bytes{0xB8, 0x01, 40}));
    EXPECT_EQ(Bytes(frames[1].second.begin(), frames[1].second.begin() + 3),
              (Bytes{0xE0, 0x01, 32}));
}
