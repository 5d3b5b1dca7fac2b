// The frame layer on its own: checks, and the host protocol over an in-memory
// line.
#include "byte_link.h"
#include "frame_check.h"
#include "frame_codec.h"
#include "host_protocol.h"
#include "tagrw32.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string_view>
#include <vector>

using namespace tagrw32;
using Bytes = std::vector<uint8_t>;

namespace {

// Views the characters as bytes without copying them, so the string must outlive the span; the
// literals used here do.
std::span<const uint8_t> text(std::string_view s)
{
    return {reinterpret_cast<const uint8_t *>(s.data()), s.size()};
}

// Answers reads from a script and records writes; an exhausted script fails
// reads like a time-out.
class ScriptedLink final : public ByteLink {
public:
    explicit ScriptedLink(Bytes script = {}) : script_(script.begin(), script.end()) {}
    // A failing write is not recorded, so written holds just the bytes that got through.
    int put_byte(uint8_t byte) override
    {
        if (fail_writes)
            return RF_ERR_COMM;
        written.push_back(byte);
        return 0;
    }
    int get_byte() override
    {
        if (script_.empty())
            return RF_ERR_COMM;
        const uint8_t byte = script_.front();
        script_.pop_front();
        return byte;
    }
    // Counts the call but keeps the script. The tests queue the go-aheads before the send starts,
    // and a real clearing would throw them away.
    void drain_then_clear_input() override { ++input_clears; }
    Bytes written;
    int input_clears = 0;
    bool fail_writes = false;

private:
    std::deque<uint8_t> script_;
};

}  // namespace

TEST(FrameCheck, PublishedVectors)
{
    EXPECT_EQ(crc16(text("abc")), 0x6044);
    // Pins the CRC of no data at all, which is not zero.
    EXPECT_EQ(crc16({}), 0xC78C);
    EXPECT_EQ(crc8(text("abc")), 0x41);
    // 0x00 ^ 0x44 ^ 0x02 ^ 0x00 ^ 0x02 is 0x44: a check byte can equal the escape byte and then
    // has to be doubled on the line like data.
    EXPECT_EQ(xor_check(Bytes{0x00, 0x44, 0x02, 0x00, 0x02}), 0x44);
}

TEST(FrameCheck, FrameWithItsOwnCheckPassesInEveryMode)
{
    const Bytes body = {0x07, 0x00, 0x03, 0x44, 0x10, 0xFF};
    for (uint8_t mode : {kCheckXor, kCheckCrc16, kCheckCrc8}) {
        SCOPED_TRACE(mode);
        Bytes frame = body;
        frame.resize(body.size() + check_size(mode));
        // The check is computed over the body alone and written into the room that resize added
        // behind it; check_passes then takes body and check together.
        compute_check(mode, std::span(frame.data(), body.size()), frame.data() + body.size());
        EXPECT_TRUE(check_passes(mode, frame));
        // Flips one bit of the length byte, 0x03 to 0x02, and leaves the check as it was, so the
        // two no longer agree in any mode.
        frame[2] ^= 0x01;
        EXPECT_FALSE(check_passes(mode, frame));
    }
    // The XOR over nothing is 0, which counts as a pass, so in XOR mode an empty frame has to be
    // caught by a later step; the EmptyFrame case below covers that. The CRC modes already refuse
    // it here.
    EXPECT_TRUE(check_passes(kCheckXor, {}));
    EXPECT_FALSE(check_passes(kCheckCrc16, {}));
    EXPECT_FALSE(check_passes(kCheckCrc8, {}));
}

TEST(HostProtocol, CommandDataLimitsDependOnTheCheckMode)
{
    struct Case {
        uint8_t mode;
        std::size_t fits;
    };
    // Three header bytes, the data and the check come to 256 in each mode: 3 + 252 + 1 for XOR and
    // CRC-8, 3 + 251 + 2 for CRC-16.
    for (const Case c : {Case{kCheckXor, 252}, Case{kCheckCrc16, 251}, Case{kCheckCrc8, 252}}) {
        SCOPED_TRACE(c.mode);
        FrameState state;
        state.check_mode = c.mode;
        ScriptedLink refused;
        // One byte too many is refused before anything is written, and no sequence number is used
        // up.
        EXPECT_EQ(send_command_frame(refused, state, 0x47, Bytes(c.fits + 1, 0x11)), RF_ERR_PARAM);
        EXPECT_TRUE(refused.written.empty());
        EXPECT_EQ(state.frame_seq_no, 0);

        const Bytes data(c.fits, 0x11);
        // The script answers the send as the host itself answers a reply: a go-ahead, then an
        // acknowledgement with the same byte value.
        ScriptedLink accepted({kGoAhead, kGoAhead});
        EXPECT_EQ(send_command_frame(accepted, state, 0x47, data), RF_OK);
        // The frame carries the number from before the step, 0, and the state already holds the
        // one for the next command.
        EXPECT_EQ(state.frame_seq_no, 1);
        Bytes frame = {0x00, 0x47, static_cast<uint8_t>(c.fits)};
        frame.insert(frame.end(), data.begin(), data.end());
        frame.resize(frame.size() + check_size(c.mode));
        // The check covers the unescaped bytes. Doubling comes afterwards and includes the check
        // bytes, so the order of these steps matters.
        compute_check(c.mode, std::span(frame.data(), 3 + c.fits), frame.data() + 3 + c.fits);
        Bytes wire = {kStx};
        for (uint8_t b : frame) {
            wire.push_back(b);
            if (b == 0x44)
                wire.push_back(b);
        }
        // The 0x44 of the end marker stays single; that is how a receiver tells it from a doubled
        // data byte.
        wire.insert(wire.end(), {0x44, 0x03});
        EXPECT_EQ(accepted.written, wire);
        // Input is cleared once per send, so that leftovers of an earlier exchange are not taken
        // for the go-ahead.
        EXPECT_EQ(accepted.input_clears, 1);
    }
}

TEST(HostProtocol, SequenceAdvancesAlsoWhenTheSendFails)
{
    FrameState state;
    // Starts at the top of the byte's range, so the same step also shows the wrap from 255 to 0.
    state.frame_seq_no = 255;
    ScriptedLink no_go_ahead;  // the go-ahead never comes
    EXPECT_EQ(send_command_frame(no_go_ahead, state, 0x45, {}), RF_ERR_COMM);
    EXPECT_EQ(state.frame_seq_no, 0);
    ScriptedLink dead({kGoAhead});
    // Here a go-ahead is waiting but the write fails. The number still moves on from 0 to 1,
    // unlike for data that are too long, which leave it alone.
    dead.fail_writes = true;
    EXPECT_EQ(send_command_frame(dead, state, 0x45, {}), RF_ERR_COMM);
    EXPECT_EQ(state.frame_seq_no, 1);
}

TEST(HostProtocol, UnknownCheckModeFallsBackToXor)
{
    FrameState state;
    state.check_mode = 0x7F;
    ScriptedLink link({kGoAhead, kGoAhead});
    EXPECT_EQ(send_command_frame(link, state, 0x45, {}), RF_OK);
    // The fallback is stored in the state, so later frames in either direction use XOR too.
    EXPECT_EQ(state.check_mode, kCheckXor);
    // The check byte repeats the command, since 0x00 ^ 0x45 ^ 0x00 is 0x45.
    EXPECT_EQ(link.written, (Bytes{kStx, 0x00, 0x45, 0x00, 0x45, 0x44, 0x03}));
}

namespace {

// A reply frame on the line: STX, escaped bytes, end marker.
Bytes on_line(const Bytes &frame, uint8_t end = kEtx)
{
    Bytes line = {kStx};
    for (uint8_t b : frame) {
        line.push_back(b);
        // The frame passed in already ends with its check, so a check byte of 0x44 is doubled here
        // as well.
        if (b == 0x44)
            line.push_back(b);
    }
    line.insert(line.end(), {0x44, end});
    return line;
}

// Appending the XOR of the bytes makes the whole frame XOR to 0; {7, 0, 0}, for example, gets a
// final 7.
Bytes with_xor(Bytes frame)
{
    frame.push_back(xor_check(frame));
    return frame;
}

// Strings frames or host answers together in line order. The left operand is a copy, so sums such
// as kRejected + kAck leave the constants as they are.
Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct ReceiveCase {
    const char *name;
    Bytes line;           // what the reader sends
    int result;           // what the host reports
    Bytes host_writes;    // go-aheads, NAKs and acknowledgements
    Bytes copied;         // destination afterwards (room 4, filled with 0xEE before)
    uint8_t last_reply_len;
    // Stays last and has a default, so cases without a fixed answer size can leave it out.
    std::size_t required = 0;  // data bytes the command's answer must carry
};

// GoogleTest finds this by the parameter's type and prints the case name instead of the struct's
// raw bytes.
void PrintTo(const ReceiveCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReceiveReply : public ::testing::TestWithParam<ReceiveCase> {};

}  // namespace

TEST_P(ReceiveReply, ResultWritesAndCopy)
{
    const ReceiveCase &c = GetParam();
    FrameState state;
    // None of the accepted cases has a reply length of 9, so a 9 afterwards means the field was
    // not written.
    state.last_reply_len = 9;
    ScriptedLink link(c.line);
    Bytes destination(4, 0xEE);
    EXPECT_EQ(receive_reply_frame(link, state, destination, c.required), c.result);
    EXPECT_EQ(link.written, c.host_writes);
    EXPECT_EQ(destination, c.copied);
    EXPECT_EQ(state.last_reply_len, c.last_reply_len);
}

const Bytes kUntouched(4, 0xEE);
const Bytes kAck = {0x44, 0x44};  // go-ahead, acknowledgement
const Bytes kRejected = {0x44, 0x15};  // go-ahead, NAK

// A stray byte uses up an attempt without a go-ahead; a bad check costs a go-ahead and a NAK.
// Acknowledgement depends on the check alone: LengthBeyondWhatArrived is acknowledged and still
// fails. {7, 0, 7} XORs to 0 and passes, but without its check byte it has no length left. The
// recorded length is the frame's own, not the number of bytes copied: CopyBoundedByRoom copies 4
// and records 6. A non-zero status takes precedence over a short answer, as ShortAnswerWithStatus
// shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveReply,
    ::testing::Values(
        ReceiveCase{"Accepted", on_line(with_xor({7, 0, 2, 0xA1, 0xA2})), 0, kAck,
                    {0xA1, 0xA2, 0xEE, 0xEE}, 2},
        ReceiveCase{"EscapedDataByte", on_line(with_xor({7, 0, 2, 0x44, 0x01})), 0, kAck,
                    {0x44, 0x01, 0xEE, 0xEE}, 2},
        ReceiveCase{"AnyEndByte", on_line(with_xor({7, 0, 1, 0x33}), 0x05), 0, kAck,
                    {0x33, 0xEE, 0xEE, 0xEE}, 1},
        ReceiveCase{"CopyBoundedByRoom", on_line(with_xor({7, 0, 6, 1, 2, 3, 4, 5, 6})), 0, kAck,
                    {1, 2, 3, 4}, 6},
        ReceiveCase{"StatusCopiesNothing", on_line(with_xor({7, 2, 2, 0xA1, 0xA2})), 2, kAck,
                    kUntouched, 9},
        ReceiveCase{"ThreeBadChecks",
                    on_line({7, 0, 0, 0x55}) + on_line({7, 0, 0, 0x55}) + on_line({7, 0, 0, 0x55}),
                    3, kRejected + kRejected + kRejected, kUntouched, 9},
        ReceiveCase{"BadCheckThenGood",
                    on_line({7, 0, 0, 0x55}) + on_line(with_xor({7, 0, 1, 0x0C})), 0,
                    kRejected + kAck, {0x0C, 0xEE, 0xEE, 0xEE}, 1},
        ReceiveCase{"StrayBytesGiveTheLastOne", {0x30, 0x31, 0x32}, 0x32, {}, kUntouched, 9},
        ReceiveCase{"StrayByteThenFrame", Bytes{0x30} + on_line(with_xor({7, 0, 0})), 0, kAck,
                    kUntouched, 0},
        ReceiveCase{"FirstByteTimeOut", {}, RF_ERR_COMM, {}, kUntouched, 9},
        ReceiveCase{"TimeOutInsideFrameThenSilence", {kStx, 7, 0}, RF_ERR_COMM, {0x44},
                    kUntouched, 9},
        ReceiveCase{"Overlong", Bytes{kStx} + Bytes(170, 0x21), 0x21, {0x44}, kUntouched, 9},
        // Cases the protocol leaves open, reported as failures:
        ReceiveCase{"LastValueZeroAfterThreeFailures", {0x00, 0x00, 0x00}, RF_ERR_COMM, {},
                    kUntouched, 9},
        ReceiveCase{"EmptyFrame", on_line({}), RF_ERR_COMM, kAck, kUntouched, 9},
        ReceiveCase{"TooShortForStatusAndLength", on_line({7, 0, 7}), RF_ERR_COMM, kAck,
                    kUntouched, 9},
        ReceiveCase{"LengthBeyondWhatArrived", on_line(with_xor({7, 0, 5, 0xA1, 0xA2})),
                    RF_ERR_COMM, kAck, kUntouched, 9},
        // Commands whose answer has a fixed size (here 4 bytes):
        ReceiveCase{"WholeAnswer", on_line(with_xor({7, 0, 4, 1, 2, 3, 4})), 0, kAck,
                    {1, 2, 3, 4}, 4, 4},
        ReceiveCase{"MoreThanTheAnswer", on_line(with_xor({7, 0, 5, 1, 2, 3, 4, 5})), 0, kAck,
                    {1, 2, 3, 4}, 5, 4},
        ReceiveCase{"ShortOfTheAnswer", on_line(with_xor({7, 0, 2, 0xA1, 0xA2})), RF_ERR_COMM,
                    kAck, kUntouched, 9, 4},
        ReceiveCase{"NoDataForAnAnswer", on_line(with_xor({7, 0, 0})), RF_ERR_COMM, kAck,
                    kUntouched, 9, 4},
        ReceiveCase{"ShortAnswerWithStatus", on_line(with_xor({7, 6, 0})), 6, kAck, kUntouched,
                    9, 4}),
    [](const ::testing::TestParamInfo<ReceiveCase> &info) { return info.param.name; });

TEST(HostProtocol, LargestReplyIsAcceptedAndOneMoreByteIsNot)
{
    Bytes largest = {7, 0, 155};
    // The resize keeps the three header bytes and fills in 155 data bytes; with the check the
    // frame is 159 bytes long.
    largest.resize(3 + 155, 0x11);
    FrameState state;
    ScriptedLink fits(on_line(with_xor(largest)));
    Bytes destination(155);
    EXPECT_EQ(receive_reply_frame(fits, state, destination), RF_OK);
    EXPECT_EQ(state.last_reply_len, 155);

    Bytes too_long = largest;
    // The length byte grows along with the data, so size is the one thing wrong with this frame.
    too_long[2] = 156;
    too_long.push_back(0x11);
    ScriptedLink refused(on_line(with_xor(too_long)));
    // The 160th byte fails the attempt; the end marker's bytes then fail the
    // other two as stray first bytes, the last one 0x03.
    EXPECT_EQ(receive_reply_frame(refused, state, destination), 3);
}

TEST(HostProtocol, CrcModesCheckBothWays)
{
    for (uint8_t mode : {kCheckCrc16, kCheckCrc8}) {
        SCOPED_TRACE(mode);
        // The data contain the escape byte, so the case covers unescaping together with the CRC.
        // The length of 2 counts the bytes before doubling.
        Bytes frame = {3, 0, 2, 0x44, 0x02};
        frame.resize(5 + check_size(mode));
        compute_check(mode, std::span(frame.data(), 5), frame.data() + 5);
        FrameState state;
        state.check_mode = mode;
        ScriptedLink link(on_line(frame));
        Bytes destination(2);
        EXPECT_EQ(receive_reply_frame(link, state, destination), RF_OK);
        EXPECT_EQ(destination, (Bytes{0x44, 0x02}));
    }
}
