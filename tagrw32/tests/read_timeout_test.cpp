// The host takes what has arrived on the line in one read, yet every byte keeps
// its own 2 s limit, counted from the moment the protocol awaits it: bytes that
// come apart, each within its limit, make a good reply however long the whole
// takes, and a byte that does not come ends the call exactly where one read
// per byte would have. The whole exchange has a limit of its own as well.
#include "host_protocol.h"
#include "raw_line.h"
#include "tagrw32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <atomic>
#include <future>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kByteLimit{2000};
constexpr milliseconds kCallHang{15000};
// The exchange's own limit at 9600 baud: two byte limits and the line time of
// the largest exchange, ten bits a byte.
constexpr milliseconds kExchangeLimit{2 * kByteLimit.count() +
                                      (tagrw32::kMaxExchangeLineBytes * 10 * 1000 + 9599) / 9600};

// The reader's side of a beep up to the reply: the command taken, its answer,
// the reply's STX and the host's go-ahead.
bool reader_takes_beep(int master)
{
    return take_command(master) && write_bytes(master, {0x44}) && write_bytes(master, {0x02}) &&
           read_byte(master) == 0x44;
}

class ReadTimeOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.ok());
        setenv("TAGRW32_COM1", line.path.c_str(), 1);
        handle = rf_init(0, 9600);
        ASSERT_GT(handle, 0);
    }
    void TearDown() override
    {
        rf_exit(handle);
        unsetenv("TAGRW32_COM1");
    }

    std::future<int> beep()
    {
        return std::async(std::launch::async, [this] { return int{rf_beep(handle, 10)}; });
    }

    Pty line;
    int32_t handle = 0;
};

}  // namespace

TEST_F(ReadTimeOut, ReplyBytesComingApartEachWithinItsLimitAreOneGoodReply)
{
    std::future<int> call = beep();
    ASSERT_TRUE(reader_takes_beep(line.master));
    // Sequence, status | length, XOR check | end marker: twice 1.2 s apart,
    // 2.4 s in all, more than one limit.
    const Bytes parts[] = {{0x00, 0x00}, {0x00, 0x00}, {0x44, 0x03}};
    for (const Bytes &part : parts) {
        if (&part != &parts[0])
            std::this_thread::sleep_for(milliseconds(1200));
        ASSERT_TRUE(write_bytes(line.master, part));
    }
    EXPECT_EQ(read_byte(line.master), 0x44);  // the acknowledgement
    ASSERT_EQ(call.wait_for(kCallHang), std::future_status::ready);
    EXPECT_EQ(call.get(), RF_OK);
}

TEST_F(ReadTimeOut, ByteThatNeverComesEndsTheCallTwoLimitsAfterTheLastByte)
{
    std::future<int> call = beep();
    ASSERT_TRUE(reader_takes_beep(line.master));
    // Three bytes of the reply frame arrive together, then the line is quiet:
    // the fourth byte's limit runs out, and then that of the first byte of the
    // next attempt, which ends the call with -17.
    ASSERT_TRUE(write_bytes(line.master, {0x00, 0x00, 0x00}));
    const Clock::time_point last_byte = Clock::now();
    ASSERT_EQ(call.wait_for(kCallHang), std::future_status::ready);
    const auto waited = std::chrono::duration_cast<milliseconds>(Clock::now() - last_byte);
    EXPECT_EQ(call.get(), RF_ERR_COMM);
    // The lower bound is exact (the host starts waiting after it has the three
    // bytes, a few microseconds either way); the upper leaves room for a
    // loaded machine.
    EXPECT_GE(waited, 2 * kByteLimit - milliseconds(20));
    EXPECT_LT(waited, 3 * kByteLimit);
}

TEST_F(ReadTimeOut, AReaderDribblingItsReplyIsCutOffAtTheExchangeLimit)
{
    const Clock::time_point start = Clock::now();
    std::future<int> call = beep();
    ASSERT_TRUE(reader_takes_beep(line.master));
    // Each byte well within its own limit, the frame never ending: alone, the
    // byte limits would let this run for minutes.
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            write_bytes(line.master, {0x00});
            for (int i = 0; i < 15 && !stop; ++i)
                std::this_thread::sleep_for(milliseconds(100));
        }
    });
    const bool ended = call.wait_for(kCallHang) == std::future_status::ready;
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    stop = true;
    reader.join();
    ASSERT_TRUE(ended) << "the call outlived its limit";
    EXPECT_EQ(call.get(), RF_ERR_COMM);
    EXPECT_GE(took, kExchangeLimit - milliseconds(20));
    EXPECT_LT(took, kExchangeLimit + kByteLimit);
}
