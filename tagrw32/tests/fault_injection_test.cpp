// A block read through every fault the simulated reader can put on its line:
// each ends in the library's documented result, leaves the caller's buffer as
// it was, and the line serves the next command whenever the reader is still
// there. A call that never ended would leave this test to its time-out.
#include "tagrw32.h"
#include "tagsim/simulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using tagsim::Fault;
using tagsim::Simulator;

constexpr uint8_t kRead = 0x46;
constexpr uint8_t kBlock = 9;
constexpr uint8_t kFill = 0x5C;
const Bytes kStored = {'1', '2', '3', '4', '5', '6', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

struct FaultCase {
    const char *name;
    std::function<void(Simulator &)> inject;
    int16_t result;
    bool reader_left;  // the reader is still on the line afterwards
};

// Unlocks the reader, selects the card and authenticates the block's sector.
void ready_card(Simulator &sim, int32_t handle)
{
    sim.with_reader([](tagsim::ReaderDevice &reader) {
        reader.locked = false;
        reader.card.emplace(0x1A2B3C4D);
        tagsim::Block block{};
        std::copy(kStored.begin(), kStored.end(), block.begin());
        reader.card->set_block(kBlock, block);
    });
    char key[] = "FFFFFFFFFFFF";
    uint32_t serial = 0;
    ASSERT_EQ(rf_load_key_hex(handle, 0, 2, key), RF_OK);
    ASSERT_EQ(rf_card(handle, 1, &serial), RF_OK);
    ASSERT_EQ(rf_authentication(handle, 0, 2), RF_OK);
}

}  // namespace

TEST(FaultInjection, EveryFaultOnTheLineEndsInADocumentedResult)
{
    const auto aimed = [](Fault fault) {
        return [fault](Simulator &sim) { sim.queue_fault_on(kRead, fault); };
    };
    const FaultCase cases[] = {
        {"silence: the port's read time-out", aimed(Fault::silence()), RF_ERR_COMM, true},
        {"line quiet in the middle of the reply", aimed(Fault::cut_off(4)), RF_ERR_COMM, true},
        {"line cut in the middle of the reply", aimed(Fault::hang_up(4)), RF_ERR_COMM, false},
        {"line cut right after the go-ahead", aimed(Fault::hang_up(0)), RF_ERR_COMM, false},
        {"device unplugged before the command", [](Simulator &sim) { sim.unplug(); }, RF_ERR_COMM,
         false},
        // Three attempts each take a stray byte; the result is the last one.
        {"noise in place of the reply", aimed(Fault::noise({0x8F, 0x13, 0xA5})), 0xA5, true},
        // An STX in the noise opens a frame that fails its check and ends 0x44 0x03.
        {"noise holding a frame start", aimed(Fault::noise({0x02, 0x31, 0x44, 0x03, 0x7E, 0x22})),
         0x22, true},
        {"three bad checks",
         [](Simulator &sim) {
             for (int i = 0; i < 3; ++i)
                 sim.queue_fault(Fault::bad_check());
         },
         3, true},
        // 160 bytes fail the attempt; the rest of the frame is the next attempts' stray bytes.
        {"overlong reply", aimed(Fault::overlong(200, 0x5A)), 0x5A, true},
        {"short reply: status 0, two of sixteen bytes",
         [](Simulator &sim) { sim.override_reply(kRead, {0, {0x31, 0x32}}); }, RF_ERR_COMM, true},
        {"short frame: no status or length", aimed(Fault::raw_frame({0x00, 0x00})), RF_ERR_COMM, true},
        {"length byte beyond the data",
         aimed(Fault::raw_frame({0x00, 0x00, 0x10, 0x31, 0x32, 0x00 ^ 0x10 ^ 0x31 ^ 0x32})), RF_ERR_COMM,
         true},
    };
    set_host_check(RF_CHECK_XOR);
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        Simulator sim;
        ASSERT_EQ(setenv("TAGRW32_COM1", sim.device_path().c_str(), 1), 0);
        const int32_t handle = rf_init(0, 9600);
        ASSERT_GT(handle, 0);
        ready_card(sim, handle);

        c.inject(sim);
        Bytes out(16, kFill);
        EXPECT_EQ(rf_read(handle, kBlock, out.data()), c.result);
        EXPECT_EQ(out, Bytes(16, kFill));

        if (c.reader_left) {
            EXPECT_EQ(rf_read(handle, kBlock, out.data()), RF_OK);
            EXPECT_EQ(out, kStored);
        } else {
            EXPECT_EQ(rf_read(handle, kBlock, out.data()), RF_ERR_COMM) << "the handle on a vanished line";
        }
        EXPECT_EQ(rf_exit(handle), RF_OK);
        const int32_t again = rf_init(0, 9600);
        if (c.reader_left)
            EXPECT_GT(again, 0);
        else
            EXPECT_EQ(again, RF_ERR_PORT_OPEN) << "the device's path is gone";
        if (again > 0)
            rf_exit(again);
    }
    unsetenv("TAGRW32_COM1");
}
