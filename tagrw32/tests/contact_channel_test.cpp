// Contact slots and the contact CPU card against the simulated reader.
#include "reader_fixture.h"

#include <cstring>
#include <functional>

using tagsim::Reply;

namespace {

Bytes response_of(const unsigned char *out, std::size_t length)
{
    return Bytes(out, out + length);
}

}  // namespace

// Fixture with a card in each SAM slot and a CPU card that has an ATR of its own. The cards are
// present but not yet powered, so a test must reset a channel before exchanging data on it.
class ContactChannels : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        unlock();
        sim.with_reader([](tagsim::ReaderDevice &reader) {
            for (auto &slot : reader.sam_slots)
                slot.emplace();
            reader.cpu_card.emplace();
            reader.cpu_card->atr = {0x3B, 0x02, 0x14, 0x50};
        });
    }
    // Returns a copy of the card's state: a negative index picks the CPU card, others a SAM slot.
    // The slot is dereferenced unchecked, so it must hold a card.
    tagsim::ContactCard slot(int index)
    {
        return sim.with_reader([index](tagsim::ReaderDevice &reader) {
            return index < 0 ? *reader.cpu_card : *reader.sam_slots[index];
        });
    }
};

// Resets each channel and then exchanges one block on it. The selectable slots use 0x08 + 2 *
// index for the reset and 0x09 + 2 * index for the exchange, so slot 3 has 0x0E and 0x0F.
TEST_F(ContactChannels, ResetAndExchangeOnEverySlot)
{
    // [NAD, PCB, LEN = 5, GET CHALLENGE for 8 bytes]
    const unsigned char block[] = {0x00, 0x40, 0x05, 0x00, 0x84, 0x00, 0x00, 0x08};
    const Bytes challenge = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0x90, 0x00};
    // Eight challenge bytes and the status 90 00 make ten, hence 0x0A as the length in the answer.
    const Bytes answer_block = joined({Bytes{0x00, 0x40, 0x0A}, challenge});
    const Bytes sam_atr = tagsim::ContactCard().atr;

    struct Case {
        const char *name;
        int slot;
        std::function<int16_t(int32_t, unsigned char *)> reset;
        uint8_t reset_command;
        std::function<int16_t(int32_t, unsigned char *)> exchange;
        uint8_t exchange_command;
    };
    const Case cases[] = {
        {"sam", 0, [](int32_t h, unsigned char *o) { return rf_sam_rst(h, 0x11, o); }, 0x3C,
         [&](int32_t h, unsigned char *o) { return rf_sam_trn(h, block, o); }, 0x3D},
        {"cpu", -1, [](int32_t h, unsigned char *o) { return rf_cpu_rst(h, 0x11, o); }, 0x5D,
         [&](int32_t h, unsigned char *o) { return rf_cpu_trn(h, block, o); }, 0x5E},
        {"slot 0", 0, [](int32_t h, unsigned char *o) { return rf_sam_sel_rst(h, 0, 0x11, o); },
         0x08, [&](int32_t h, unsigned char *o) { return rf_sam_sel_trn(h, 0, block, o); }, 0x09},
        {"slot 1", 1, [](int32_t h, unsigned char *o) { return rf_sam_sel_rst(h, 1, 0x11, o); },
         0x0A, [&](int32_t h, unsigned char *o) { return rf_sam_sel_trn(h, 1, block, o); }, 0x0B},
        {"slot 2", 2, [](int32_t h, unsigned char *o) { return rf_sam_sel_rst(h, 2, 0x11, o); },
         0x0C, [&](int32_t h, unsigned char *o) { return rf_sam_sel_trn(h, 2, block, o); }, 0x0D},
        {"slot 3", 3, [](int32_t h, unsigned char *o) { return rf_sam_sel_rst(h, 3, 0x11, o); },
         0x0E, [&](int32_t h, unsigned char *o) { return rf_sam_sel_trn(h, 3, block, o); }, 0x0F},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char out[155] = {};
        ASSERT_EQ(c.reset(handle, out), RF_OK);
        const Bytes atr = c.slot < 0 ? Bytes{0x3B, 0x02, 0x14, 0x50} : sam_atr;
        EXPECT_EQ(response_of(out, atr.size()), atr);
        // The reset call has no length output, so this is how the caller learns how much of the
        // buffer is ATR.
        EXPECT_EQ(rf_get_datalen(), atr.size());
        ASSERT_EQ(c.exchange(handle, out), RF_OK);
        EXPECT_EQ(response_of(out, answer_block.size()), answer_block);
        const auto frames = sent();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0], (std::pair<uint8_t, Bytes>{c.reset_command, {0x11}}));
        // Three leading bytes plus LEN = 5 give 8, so the whole block is sent.
        EXPECT_EQ(frames[1], (std::pair<uint8_t, Bytes>{c.exchange_command,
                                                        Bytes(block, block + sizeof block)}));
        // The baud byte stored in the card shows that the reset reached the intended channel.
        EXPECT_EQ(slot(c.slot).baud, 0x11);
    }
}

// The third byte is 2, so 3 + 2 = 5 bytes go out and both 0x99 bytes stay behind. The call takes
// no length of its own, so the buffer must hold as many bytes as its third byte promises.
TEST_F(ContactChannels, ThirdByteIsTheLengthOfWhatFollows)
{
    unsigned char out[155] = {};
    ASSERT_EQ(rf_sam_rst(handle, 0, out), RF_OK);
    sent();
    const unsigned char apdu[] = {0x00, 0xA4, 0x02, 0x3F, 0x00, 0x99, 0x99};
    ASSERT_EQ(rf_sam_trn(handle, apdu, out), RF_OK);
    EXPECT_EQ(sent(),
              (std::vector<std::pair<uint8_t, Bytes>>{{0x3D, {0x00, 0xA4, 0x02, 0x3F, 0x00}}}));
}

TEST_F(ContactChannels, SlotOutOfRangeSendsNothing)
{
    unsigned char out[155] = {};
    const unsigned char apdu[] = {0, 0, 0};
    const unsigned char pps[2] = {0x11, 0x13};
    // Empties the record of host bytes, so the check at the end covers these four calls only.
    host_bytes();
    EXPECT_EQ(rf_sam_sel_rst(handle, 4, 0, out), RF_ERR_PARAM);
    EXPECT_EQ(rf_sam_sel_trn(handle, 4, apdu, out), RF_ERR_PARAM);
    // PPS stops earlier than the other calls: index 2 is already out of range here, while the
    // others are tried with 4.
    EXPECT_EQ(rf_sam_sel_pps(handle, 2, pps), RF_ERR_PARAM);
    EXPECT_EQ(rf_sam_sel_trans(handle, 4, apdu, 3, out, 2), RF_ERR_PARAM);
    EXPECT_TRUE(host_bytes().empty());
}

TEST_F(ContactChannels, PpsAndTransferOnTheSlots)
{
    // The commands this test expects include 0x10 and 0x20, which are also the I-CODE and ISO
    // 15693 commands, so it selects the contact-slot model first.
    sim.with_reader([](tagsim::ReaderDevice &reader) {
        reader.model = tagsim::ReaderModel::ContactSlots;
    });
    unsigned char out[155] = {};
    const unsigned char pps[2] = {0x11, 0x13};
    const unsigned char select[] = {0x00, 0xA4, 0x04, 0x00, 0x02, 0x3F, 0x00};
    for (uint8_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(int(index));
        ASSERT_EQ(rf_sam_sel_rst(handle, index, 0, out), RF_OK);
        sent();
        // PPS is available on slots 0 and 1 only, as commands 0x10 and 0x11.
        if (index < 2) {
            EXPECT_EQ(rf_sam_sel_pps(handle, index, pps), RF_OK);
            EXPECT_EQ(sent(), (std::vector<std::pair<uint8_t, Bytes>>{
                                  {static_cast<uint8_t>(0x10 + index), {0x11, 0x13}}}));
            EXPECT_EQ(slot(index).pps, (std::array<uint8_t, 2>{0x11, 0x13}));
        }
        // The caller asks for 4 bytes: the 2-byte answer, then zeros.
        std::memset(out, 0xEE, sizeof out);
        ASSERT_EQ(rf_sam_sel_trans(handle, index, select, sizeof select, out, 4), RF_OK);
        EXPECT_EQ(response_of(out, 5), (Bytes{0x90, 0x00, 0x00, 0x00, 0xEE}));
        // The request starts with two lengths, 7 bytes to send and 4 wanted, followed by the
        // command itself.
        const Bytes request = joined({Bytes{sizeof select, 4}, select});
        // Transfer commands step by two: 0x20, 0x22, 0x24 and 0x26 for slots 0 to 3.
        EXPECT_EQ(sent(), (std::vector<std::pair<uint8_t, Bytes>>{
                              {static_cast<uint8_t>(0x20 + 2 * index), request}}));
        // The card receives the bare command; the two length bytes are meant for the reader.
        EXPECT_EQ(slot(index).commands.back(), Bytes(select, select + sizeof select));
    }
}

// When the reader answers with a status, that status is the result and the output buffer keeps its
// contents.
TEST_F(ContactChannels, ReaderStatusLeavesTheCallersBufferAlone)
{
    unsigned char out[155];
    std::memset(out, 0xEE, sizeof out);
    const unsigned char apdu[] = {0x00, 0x00, 0x01, 0x00};
    // Not reset yet: the reader refuses.
    EXPECT_EQ(rf_cpu_trn(handle, apdu, out), tagsim::status::kNotPowered);
    ASSERT_EQ(rf_cpu_rst(handle, 0, out), RF_OK);
    EXPECT_EQ(rf_sam_off(handle), RF_OK);
    // Marked again because the ATR from rf_cpu_rst has overwritten the start of the buffer.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(rf_sam_sel_trans(handle, 1, apdu, 4, out, 8), tagsim::status::kNotPowered);
    EXPECT_EQ(response_of(out, 8), Bytes(8, 0xEE));
    // Takes the card out of slot 3. An empty slot answers kNoCard, which differs from the
    // kNotPowered of a card without power.
    sim.with_reader([](tagsim::ReaderDevice &reader) { reader.sam_slots[3].reset(); });
    EXPECT_EQ(rf_sam_sel_rst(handle, 3, 0, out), tagsim::status::kNoCard);
    EXPECT_EQ(response_of(out, 8), Bytes(8, 0xEE));
}
