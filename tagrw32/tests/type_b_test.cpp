// ISO 14443 type B, the dual-interface type B commands and the AT88RF020
// memory tag against the simulated reader.
#include "reader_fixture.h"

#include <cstring>

using tagsim::Reply;
using tagsim::TypeBCard;
using Frames = std::vector<std::pair<uint8_t, Bytes>>;

namespace {

constexpr uint8_t kCmdExchange = 0x64;
constexpr uint8_t kCmdDualExchange = 0x83;
constexpr uint32_t kPupi = 0x11223344;
// The PUPI travels low byte first, so the number 0x11223344 starts with 44.
const Bytes kPupiBytes = {0x44, 0x33, 0x22, 0x11};

// The type B exchange request carrying an AT88RF020 frame.
Bytes tag_request(Bytes frame)
{
    // The fourth byte is the length of what follows. It is fixed at 10 here, so callers must pass
    // a frame of exactly ten bytes.
    return joined({Bytes{0, 0, 0, 10}, frame});
}

}  // namespace

// A test first puts a card in the field with put_card() and, where the commands need an active
// card, calls activate() next. card() reads the optional card, so it must not be called before
// put_card().
class TypeB : public ReaderTest {
protected:
    void put_card(TypeBCard::Kind kind)
    {
        unlock();
        // emplace builds a new card, so nothing is carried over from an earlier one.
        sim.with_reader(
            [kind](tagsim::ReaderDevice &reader) { reader.type_b_card.emplace(kind, kPupi); });
    }
    // Brings the card to the active state and drops both frames, so that sent() starts with the
    // test's own commands. A failed ASSERT here ends this helper only, not the test.
    void activate()
    {
        unsigned char atqb[155] = {};
        ASSERT_EQ(rf_requestb(handle, 0, 0, 0, atqb), RF_OK);
        ASSERT_EQ(rf_attrib(handle, kPupi, 0, 0, 0, 0), RF_OK);
        sent();
    }
    // Returns a copy, so a test can inspect the card's state after the access to the reader has
    // ended.
    TypeBCard card()
    {
        return sim.with_reader([](tagsim::ReaderDevice &reader) { return *reader.type_b_card; });
    }
};

TEST_F(TypeB, RequestAttribExchangeHalt)
{
    put_card(TypeBCard::Kind::Processor);
    EXPECT_EQ(rf_select_protocal(handle, 2), RF_OK);
    unsigned char atqb[155] = {};
    ASSERT_EQ(rf_requestb(handle, 0, 0x08, 0, atqb), RF_OK);
    // The answer starts with 0x50 and then the PUPI, low byte first.
    EXPECT_EQ(Bytes(atqb, atqb + 5), (Bytes{0x50, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(rf_get_datalen(), 12);
    // The argument after the PUPI goes last.
    ASSERT_EQ(rf_attrib(handle, kPupi, 4, 1, 2, 3), RF_OK);
    const unsigned char select[] = {0x00, 0xA4, 0x04, 0x00, 0x00};
    unsigned char response[155] = {};
    ASSERT_EQ(rf_apdu_trn(handle, 0x0A, 0x0B, 0x0C, sizeof select, select, response), RF_OK);
    // The three bytes given to the call come back first, then the answer length 2, then the answer
    // itself, 90 00.
    EXPECT_EQ(Bytes(response, response + 6), (Bytes{0x0A, 0x0B, 0x0C, 0x02, 0x90, 0x00}));
    EXPECT_EQ(rf_haltb(handle, kPupi), RF_OK);

    const Bytes apdu_request = joined({Bytes{0x0A, 0x0B, 0x0C, 5}, select});
    // The halt has no command of its own: it is an exchange with three zero bytes, length 5, the
    // code 0x50 and the PUPI.
    const Bytes halt_request = joined({Bytes{0, 0, 0, 5, 0x50}, kPupiBytes});
    EXPECT_EQ(sent(), (Frames{{0x60, {2}},
                              {0x61, {0, 0x08, 0}},
                              {0x63, {0x44, 0x33, 0x22, 0x11, 1, 2, 3, 4}},
                              {kCmdExchange, apdu_request},
                              {kCmdExchange, halt_request}}));
    EXPECT_FALSE(card().active());

    // A halted card answers a request only when woken (parameter bit 3).
    EXPECT_EQ(rf_requestb(handle, 0, 0, 0, atqb), tagsim::status::kNoCard);
    EXPECT_EQ(rf_requestb(handle, 0, 0x08, 0, atqb), RF_OK);
}

TEST_F(TypeB, HaltAnswerByteIsTheResult)
{
    put_card(TypeBCard::Kind::Processor);
    // The reader reports success while the card's single answer byte is 1; rf_haltb must return
    // that byte. The reply is supplied, so the card need not be active yet.
    sim.override_reply(kCmdExchange, Reply{0, {0, 0, 0, 1, 0x01}});
    EXPECT_EQ(rf_haltb(handle, kPupi), 1);
    activate();
    // A halt for another PUPI leaves the card active, which is why the next one still succeeds.
    EXPECT_EQ(rf_haltb(handle, 0x55555555), tagsim::status::kNoCard);  // not this card's PUPI
    EXPECT_EQ(rf_haltb(handle, kPupi), RF_OK);
}

TEST_F(TypeB, DualInterfaceCommands)
{
    put_card(TypeBCard::Kind::Processor);
    uint32_t answer = 0;
    ASSERT_EQ(rf_dual_requestb(handle, 0x08, &answer), RF_OK);
    EXPECT_EQ(answer, kPupi);
    ASSERT_EQ(rf_dual_attrib(handle), RF_OK);
    const unsigned char challenge[] = {0x00, 0x84, 0x00, 0x00, 0x04};
    unsigned char response[155] = {};
    unsigned char length = 0;
    ASSERT_EQ(rf_dual_apdu_trn(handle, sizeof challenge, challenge, &length, response), RF_OK);
    // Four challenge bytes and the two status bytes 90 00.
    EXPECT_EQ(length, 6);
    EXPECT_EQ(Bytes(response, response + 6), (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0x90, 0x00}));
    EXPECT_EQ(sent(), (Frames{{0x80, {0x08}},
                              {0x82, {}},
                              {kCmdDualExchange, joined({Bytes{0, 0, 0, 5}, challenge})}}));

    // More data than the request area takes is refused before any traffic.
    unsigned char big[247] = {};
    // Empties the record of raw bytes, so the check below sees only what the refused call would
    // have sent.
    host_bytes();
    EXPECT_EQ(rf_dual_apdu_trn(handle, 247, big, &length, response), RF_ERR_PARAM);
    EXPECT_TRUE(host_bytes().empty());

    // An answer length beyond the reply's data is a malformed reply.
    std::memset(response, 0xEE, sizeof response);
    length = 0x77;
    // The length byte promises nine bytes but only two follow. The call must fail and leave both
    // the length and the buffer untouched.
    sim.override_reply(kCmdDualExchange, Reply{0, {0, 0, 0, 9, 0x90, 0x00}});
    EXPECT_EQ(rf_dual_apdu_trn(handle, sizeof challenge, challenge, &length, response),
              RF_ERR_COMM);
    EXPECT_EQ(length, 0x77);
    EXPECT_EQ(response[0], 0xEE);
}

TEST_F(TypeB, At88rf020ReadWriteLockCheckCountDeselect)
{
    put_card(TypeBCard::Kind::Memory);
    sim.with_reader([](tagsim::ReaderDevice &reader) {
        reader.type_b_card->set_password({1, 2, 3, 4, 5, 6, 7, 8});
    });
    activate();
    const unsigned char data[8] = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7};
    const unsigned char wrong[8] = {};
    const unsigned char password[8] = {1, 2, 3, 4, 5, 6, 7, 8};

    // The write fails until the password check has succeeded, and a wrong password does not open
    // it, so the order of these calls is part of the test.
    EXPECT_EQ(at88rf020_write(handle, 2, 0, data), TypeBCard::kStatusNoPassword);
    EXPECT_EQ(at88rf020_check(handle, 2, wrong), TypeBCard::kStatusNoPassword);
    ASSERT_EQ(at88rf020_check(handle, 2, password), RF_OK);
    ASSERT_EQ(at88rf020_write(handle, 2, 0x5A, data), RF_OK);
    unsigned char read_back[155] = {};
    ASSERT_EQ(at88rf020_read(handle, 2, 0x5A, read_back), RF_OK);
    EXPECT_EQ(Bytes(read_back, read_back + 8), Bytes(data, data + 8));
    // One bit per block, lowest first: block 2 is 1 << 2 = 0x04.
    const unsigned char lock[4] = {0x04, 0x00, 0x00, 0x00};  // block 2
    ASSERT_EQ(at88rf020_lock(handle, 2, lock), RF_OK);
    EXPECT_EQ(at88rf020_write(handle, 2, 0, data), TypeBCard::kStatusLocked);
    const unsigned char amount[6] = {0x10, 0, 0, 0, 0, 0};
    ASSERT_EQ(at88rf020_count(handle, 0, amount), RF_OK);
    ASSERT_EQ(at88rf020_deselect(handle, 0), RF_OK);

    const Bytes write_frame = joined({Bytes{0x23, 0x5A}, data});
    const Bytes check_frame = joined({Bytes{0x26, 0}, password});
    const Frames frames = sent();
    // Refused commands reach the card as well and are counted here: frames 0, 1 and 6 are the
    // early write, the wrong password and the write to the locked block.
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(frames[2], (std::pair<uint8_t, Bytes>{kCmdExchange, tag_request(check_frame)}));
    EXPECT_EQ(frames[3], (std::pair<uint8_t, Bytes>{kCmdExchange, tag_request(write_frame)}));
    // The first frame byte holds the block in its high nibble and the command in its low one, so
    // reading block 2 is 0x24. Unused bytes are sent as zeros up to ten.
    EXPECT_EQ(frames[4].second, tag_request({0x24, 0x5A, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The four lock bytes stand at the end of the frame, after the zeros, and so do the six bytes
    // of the count below.
    EXPECT_EQ(frames[5].second, tag_request({0x22, 0, 0, 0, 0, 0, 0x04, 0, 0, 0}));
    EXPECT_EQ(frames[7].second, tag_request({0x0E, 0, 0, 0, 0x10, 0, 0, 0, 0, 0}));
    EXPECT_EQ(frames[8].second, tag_request({0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Bit 2 comes from the lock above; bit 0 was set by no call in this test.
    EXPECT_EQ(card().lock_bits(), 0x0005);
    // The counter runs down from 0xFFFFFF: the amount 0x10 leaves 0xFFFFEF.
    EXPECT_EQ(card().counter(), 0xFFFFFFu - 0x10);
}

TEST_F(TypeB, At88rf020OpcodeWrapsAndAnswersAreChecked)
{
    put_card(TypeBCard::Kind::Memory);
    activate();
    unsigned char data[155];
    std::memset(data, 0xEE, sizeof data);
    ASSERT_EQ(at88rf020_read(handle, 16, 0x01, data), RF_OK);  // block 16 wraps to block 0
    // Only the low four bits of the block fit into the high nibble: 16 << 4 is 0x100, whose low
    // byte is 0, leaving the bare read command 0x04.
    EXPECT_EQ(sent()[0].second, tag_request({0x04, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(data, data + 4), kPupiBytes);

    std::memset(data, 0xEE, sizeof data);
    // The status must repeat the read's second frame byte.
    sim.override_reply(kCmdExchange, Reply{0, {0, 0, 0, 10, 0x24, 0x03, 1, 2, 3, 4, 5, 6, 7, 8}});
    // The read sent 0x01 and the answer holds 0x03, so 0x03 is returned as the error.
    EXPECT_EQ(at88rf020_read(handle, 2, 0x01, data), 0x03);
    // An answer to another opcode is no answer: nothing copied, not success.
    sim.override_reply(kCmdExchange, Reply{0, {0, 0, 0, 10, 0x34, 0x01, 1, 2, 3, 4, 5, 6, 7, 8}});
    EXPECT_EQ(at88rf020_read(handle, 2, 0x01, data), RF_ERR_COMM);
    // 0x13 answers a write to block 1, not block 2, so its status 0 must not count as success.
    sim.override_reply(kCmdExchange, Reply{0, {0, 0, 0, 2, 0x13, 0x00}});
    EXPECT_EQ(at88rf020_write(handle, 2, 0, data), RF_ERR_COMM);
    // An answer length beyond what arrived.
    sim.override_reply(kCmdExchange, Reply{0, {0, 0, 0, 10, 0x24, 0x01, 1, 2}});
    EXPECT_EQ(at88rf020_read(handle, 2, 0x01, data), RF_ERR_COMM);
    // None of the failed reads since the refill has copied anything, though most carried data.
    EXPECT_EQ(data[0], 0xEE);
    // Only the low nibble of a write status counts.
    sim.override_reply(kCmdExchange, Reply{0, {0, 0, 0, 2, 0x23, 0xA0}});
    EXPECT_EQ(at88rf020_write(handle, 2, 0, data), RF_OK);
    sim.override_reply(kCmdExchange, Reply{0, {0, 0, 0, 2, 0x23, 0xA1}});
    // The low nibble decides that the write failed, but the whole byte is returned: A1, not 1.
    EXPECT_EQ(at88rf020_write(handle, 2, 0, data), 0xA1);
}
