// ISO 14443-4 type A cards (Mifare PRO and DESFire kind) and the reader's DES
// command against the simulated reader.
#include "reader_fixture.h"

#include <cstring>

using tagsim::Reply;
using Frames = std::vector<std::pair<uint8_t, Bytes>>;

namespace {

constexpr uint8_t kCmdPps = 0x6B;
constexpr uint8_t kCmdBlockExchange = 0x6C;
constexpr uint8_t kCmdSelect2 = 0x59;

// An ATS starts with its own length, and that byte counts itself: 0x06 for these six bytes.
const Bytes kAts = {0x06, 0x75, 0x77, 0x81, 0x02, 0x80};

}  // namespace

// Starts each test with an unlocked reader and a newly built ISO card. A test makes its calls,
// then compares sent(), which hands over the frames recorded since it was last called, so each
// comparison covers just the calls made in between.
class IsoDep : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked again here before the handle and the simulator are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        unlock();
        sim.with_reader([](tagsim::ReaderDevice &reader) { reader.iso_card.emplace(); });
    }
    // ATS with the given CID; the card is then in its protocol state.
    void open_protocol(uint8_t cid)
    {
        unsigned char ats[155] = {};
        ASSERT_EQ(rf_desfile_ats(handle, cid, ats), RF_OK);
        // Drops the ATS frame, so that the test's first sent() starts with its own commands.
        sent();
    }
};

TEST_F(IsoDep, CascadeLevelsSelectTheSevenByteUid)
{
    unsigned char serial[155] = {};
    unsigned char sak[155] = {};
    ASSERT_EQ(rf_anticoll_level(handle, 0x93, serial), RF_OK);
    // 0x88 is the cascade tag of ISO 14443-3: the UID goes on at the next level, and only the
    // three bytes after the tag belong to it.
    EXPECT_EQ(Bytes(serial, serial + 4), (Bytes{0x88, 0x04, 0x5A, 0x21}));
    // The select frame holds the four serial bytes and no cascade level, so each select has to
    // follow the anticollision that delivered its serial.
    ASSERT_EQ(rf_select_2(handle, serial, sak), RF_OK);
    EXPECT_EQ(sak[0], 0x04);  // UID not complete
    ASSERT_EQ(rf_anticoll_level(handle, 0x95, serial), RF_OK);
    EXPECT_EQ(Bytes(serial, serial + 4), (Bytes{0x6B, 0x32, 0x80, 0x07}));
    ASSERT_EQ(rf_select_2(handle, serial, sak), RF_OK);
    EXPECT_EQ(sak[0], 0x20);  // ISO 14443-4 card
    EXPECT_EQ(sent(), (Frames{{0x58, {0x93}},
                              {0x59, {0x88, 0x04, 0x5A, 0x21}},
                              {0x58, {0x95}},
                              {0x59, {0x6B, 0x32, 0x80, 0x07}}}));

    unsigned char value[4] = {};
    ASSERT_EQ(SeekCard(handle, value), RF_OK);
    // The first four bytes of the UID proper, with the cascade tag left out: 04 5A 21 from the
    // first level and 6B from the second.
    EXPECT_EQ(Bytes(value, value + 4), (Bytes{0x04, 0x5A, 0x21, 0x6B}));
    EXPECT_EQ(sent(), (Frames{{0x58, {}}}));
}

TEST_F(IsoDep, ProtocolParameterDataIsLimited)
{
    unsigned char data[18];
    for (int i = 0; i < 18; ++i)
        data[i] = static_cast<uint8_t>(i);
    // Empties the record of host bytes, so that the check after the refused call proves it wrote
    // nothing to the line.
    host_bytes();
    EXPECT_EQ(mf2_protocol(handle, 0x1234, 18, data), RF_ERR_PARAM);
    EXPECT_TRUE(host_bytes().empty());
    ASSERT_EQ(mf2_protocol(handle, 0x1234, 17, data), RF_OK);
    // The parameter travels low byte first, 0x1234 as 34 12, followed by the data length and the
    // data; 17 bytes is the most that is accepted.
    EXPECT_EQ(sent(), (Frames{{0x58, joined({Bytes{0x34, 0x12, 17}, std::span(data, 17)})}}));
    EXPECT_EQ(sim.with_reader([](tagsim::ReaderDevice &r) { return r.protocol_parameter; }),
              0x1234);
}

TEST_F(IsoDep, ProResetExchangeAndHalt)
{
    unsigned char answer[155] = {};
    ASSERT_EQ(rf_pro_rst(handle, answer), RF_OK);
    EXPECT_EQ(Bytes(answer, answer + kAts.size()), kAts);

    // Four header bytes, byte 3 the length of what follows: 9 bytes in all.
    const unsigned char frame[] = {0x0A, 0x00, 0x00, 0x05, 0x00, 0x84, 0x00, 0x00, 0x02, 0x77};
    // The length byte is 5, so 4 + 5 = 9 bytes go out; the tenth, 0x77, is there to show that
    // nothing beyond the stated length is sent.
    ASSERT_EQ(rf_pro_trn(handle, frame, answer), RF_OK);
    // The answer has the same layout: byte 3 is 4, for the two challenge bytes asked for and the
    // status 90 00.
    EXPECT_EQ(Bytes(answer, answer + 8), (Bytes{0x0A, 0x00, 0x00, 0x04, 0xA0, 0xA1, 0x90, 0x00}));
    EXPECT_EQ(rf_pro_halt(handle), RF_OK);
    EXPECT_EQ(sent(), (Frames{{0x5A, {}}, {0x5B, Bytes(frame, frame + 9)}, {0x5C, {}}}));

    // The array really holds the 247 bytes its header announces, so the refusal is due to the
    // length alone.
    unsigned char too_long[4 + 247] = {0, 0, 0, 247};
    host_bytes();
    EXPECT_EQ(rf_pro_trn(handle, too_long, answer), RF_ERR_PARAM);
    EXPECT_TRUE(host_bytes().empty());
}

TEST_F(IsoDep, PpsAnswerCarriesTheCidOfTheAts)
{
    unsigned char ats[155] = {};
    ASSERT_EQ(rf_desfile_ats(handle, 1, ats), RF_OK);
    EXPECT_EQ(Bytes(ats, ats + kAts.size()), kAts);
    EXPECT_EQ(rf_desfile_pps(handle, 0x11), RF_OK);  // the card answers 0xD1
    EXPECT_EQ(sent(), (Frames{{0x6A, {0x01}}, {kCmdPps, {0x11}}}));

    // The expected answer is 0xD0 plus the CID given to the last ATS, here 0xD1. 0xD0 would be
    // right for CID 0 and is refused.
    sim.override_reply(kCmdPps, Reply{0, {0xD0}});
    EXPECT_EQ(rf_desfile_pps(handle, 0x11), RF_ERR_DESFIRE_PPS);
    sim.override_reply(kCmdPps, Reply{0, {0xD1}});
    EXPECT_EQ(rf_desfile_pps(handle, 0x11), RF_OK);
    sim.override_reply(kCmdPps, Reply{0, {}});
    EXPECT_EQ(rf_desfile_pps(handle, 0x11), RF_ERR_DESFIRE_PPS);
    // A failing reader status comes before the data: 0xD1 would match, yet the status is what the
    // caller gets.
    sim.override_reply(kCmdPps, Reply{0x06, {0xD1}});
    EXPECT_EQ(rf_desfile_pps(handle, 0x11), 0x06);
}

TEST_F(IsoDep, CidIsRememberedEvenWhenTheAtsFails)
{
    open_protocol(1);
    // A second ATS is refused by the card in its protocol state, yet the
    // library now expects CID 2 while the card keeps CID 1.
    unsigned char ats[155];
    // The filler shows that a refused ATS leaves the caller's buffer as it was.
    std::memset(ats, 0xEE, sizeof ats);
    EXPECT_EQ(rf_desfile_ats(handle, 2, ats), tagsim::status::kWrongState);
    EXPECT_EQ(ats[0], 0xEE);
    // The library waits for 0xD2 while the card answers 0xD1.
    EXPECT_EQ(rf_desfile_pps(handle, 0), RF_ERR_DESFIRE_PPS);
}

TEST_F(IsoDep, BlockExchangeEchoesTheFirstByte)
{
    open_protocol(0);
    // I-block 0 with GET CHALLENGE for 3 bytes: a 6-byte reply.
    const unsigned char challenge[] = {0x00, 0x84, 0x00, 0x00, 0x03};
    unsigned char response[155] = {};
    unsigned char length = 0;
    ASSERT_EQ(rf_desfile_trn(handle, 0x02, challenge, sizeof challenge, response, &length), RF_OK);
    // The echoed first byte is checked and then dropped, so 6 received bytes give a length of 5:
    // three challenge bytes and 90 00.
    EXPECT_EQ(length, 5);
    EXPECT_EQ(Bytes(response, response + 5), (Bytes{0xA0, 0xA1, 0xA2, 0x90, 0x00}));
    EXPECT_EQ(sent(), (Frames{{kCmdBlockExchange, joined({Bytes{0x02}, challenge})}}));

    // Block number 1 is next; sending 0 again gets the card's R(ACK).
    std::memset(response, 0xEE, sizeof response);
    length = 0x77;
    EXPECT_EQ(rf_desfile_trn(handle, 0x02, challenge, sizeof challenge, response, &length),
              RF_ERR_DESFIRE_TRN);
    // On a mismatch neither the length nor the response buffer is written.
    EXPECT_EQ(length, 0x77);
    EXPECT_EQ(response[0], 0xEE);
    // The lowest bit of the first byte is the block number: 0x02 carries 0, 0x03 carries 1, which
    // the card is waiting for.
    ASSERT_EQ(rf_desfile_trn(handle, 0x03, challenge, sizeof challenge, response, &length), RF_OK);
    EXPECT_EQ(length, 5);

    // An answer of the first byte alone: no response bytes.
    sim.override_reply(kCmdBlockExchange, Reply{0, {0x02}});
    ASSERT_EQ(rf_desfile_trn(handle, 0x02, challenge, sizeof challenge, response, &length), RF_OK);
    EXPECT_EQ(length, 0);
    // No answer byte at all echoes nothing, whatever the first byte was.
    sim.override_reply(kCmdBlockExchange, Reply{0, {}});
    EXPECT_EQ(rf_desfile_trn(handle, 0x00, challenge, 0, response, &length), RF_ERR_DESFIRE_TRN);
}

TEST_F(IsoDep, TclPpsAnswerIsD0)
{
    unsigned char answer[155] = {};
    ASSERT_EQ(rf_pro_rst(handle, answer), RF_OK);  // CID 0
    EXPECT_EQ(TCL_Command_PPS(handle, 0x11), RF_OK);
    // Command 0x59 with a single byte is the PPS here; the cascade test sends the same command
    // with four serial bytes.
    EXPECT_EQ(sent(), (Frames{{0x5A, {}}, {kCmdSelect2, {0x11}}}));
    // Unlike rf_desfile_pps, this call accepts 0xD0 whatever the CID, so 0xD1 fails.
    sim.override_reply(kCmdSelect2, Reply{0, {0xD1}});
    EXPECT_EQ(TCL_Command_PPS(handle, 0x11), RF_ERR_TCL_PPS);

    // A card activated with CID 3 answers 0xD3.
    sim.with_reader([](tagsim::ReaderDevice &reader) { reader.iso_card.emplace(); });
    open_protocol(3);
    EXPECT_EQ(TCL_Command_PPS(handle, 0x11), RF_ERR_TCL_PPS);
}

TEST_F(IsoDep, ReaderDesMatchesTheLibrarysDes)
{
    const unsigned char input[8] = {'N', 'o', 'w', ' ', 'i', 's', ' ', 't'};
    unsigned char output[8] = {};
    // The frame checked at the end holds a zero byte and the input but not the 0x55 passed here.
    ASSERT_EQ(des_op(handle, 0x55, input, output), RF_OK);
    const unsigned char key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    unsigned char expected[8] = {};
    ASSERT_EQ(rf_encrypt(key, input, 8, expected), RF_OK);
    EXPECT_EQ(Bytes(output, output + 8), Bytes(expected, expected + 8));
    // Fixed bytes as a third opinion: reader and library could otherwise agree on the same wrong
    // result.
    EXPECT_EQ(Bytes(output, output + 8), (Bytes{0x3F, 0xA4, 0x0E, 0x8A, 0x98, 0x4D, 0x48, 0x15}));
    EXPECT_EQ(sent(), (Frames{{0xF0, joined({Bytes{0}, input})}}));
}
