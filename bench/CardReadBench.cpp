// The front desk's card number read (ReadCardNo: port opened, reader unlocked,
// key loaded, card selected and authenticated, block read, beep, halt, lock,
// port closed) against the reader simulator, and the floor: the same bytes per
// exchange over a pseudo-terminal pair with the protocol's own turns and one
// write per turn.
#include "BenchRun.h"
#include "CardNumber.h"
#include "FloorCardReader.h"
#include "frame_check.h"
#include "frame_codec.h"
#include "tagsim/simulator.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

RatioRecorder recorder;

// One port, named in two ways: the environment variable takes the number 7, ReadCardNo the
// zero-based index 6.
constexpr int kComNumber = 7;
constexpr int kBaud = 9600;
constexpr std::uint32_t kSerial = 0x5EED0042;
// The key text must spell the same bytes that CardReadSides gives to set_keys, or the simulated
// card will hold another key than the one the read is given.
const tillora::CardReaderSecrets kSecrets{QStringLiteral("A0A1A2A3A4A5"), QStringLiteral("Tillora-Reader1")};
const QString kCardNo = QStringLiteral("004217");

// Stands in for a serial line so that the codec's own escaping can be captured as bytes; nothing
// is ever received on it.
class CollectingLink final : public tagrw32::ByteLink {
public:
    int put_byte(uint8_t byte) override
    {
        bytes.push_back(byte);
        return 0;
    }
    int get_byte() override { return -1; }
    void drain_then_clear_input() override {}
    std::vector<uint8_t> bytes;
};

// A frame as it travels: header, data, XOR check, escaped, with its end marker.
std::vector<uint8_t> wireFrame(uint8_t sequence, uint8_t second, const std::vector<uint8_t> &data)
{
    // `second` is the command in a frame from the host and the status in a reply. The length
    // travels in one byte, so data may hold at most 255 bytes.
    std::vector<uint8_t> frame = {sequence, second, uint8_t(data.size())};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(0);
    // The check covers everything before its own byte: with 2 data bytes the frame has 3 + 2 + 1 =
    // 6 bytes, and the first 5 are checked. The 0 pushed before is only the place for the result.
    tagrw32::compute_check(tagrw32::kCheckXor, std::span(frame.data(), frame.size() - 1), &frame.back());
    CollectingLink link;
    tagrw32::write_escaped(link, frame);
    tagrw32::write_frame_end(link);
    return link.bytes;
}

// Holds both sides of the measure. The constructor sets up the simulated reader and card, makes
// one real read, and turns the commands seen in it into the exchanges that the floor replays, so
// both sides move the same bytes.
class CardReadSides {
public:
    CardReadSides()
    {
        // Points the COM port at the simulator's device; this has to be in place before the first
        // projectRead opens the port.
        setenv(("TAGRW32_COM" + std::to_string(kComNumber)).c_str(), m_sim.device_path().c_str(), 1);
        m_sim.with_reader([](tagsim::ReaderDevice &reader) {
            tagsim::Password password{};
            const QByteArray text = kSecrets.accessPassword.toLatin1();
            std::copy(text.begin(), text.end(), password.begin());
            reader.access_password = password;
            reader.card.emplace(kSerial);
            reader.card->set_keys(2, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
            tagsim::Block block{};
            const QByteArray number = kCardNo.toLatin1();
            std::copy(number.begin(), number.end(), block.begin());
            // The number fills the first 6 bytes of the block and the rest is padding, so a
            // kCardNo of another length needs this offset changed too.
            std::fill(block.begin() + 6, block.end(), 0x01);
            reader.card->set_block(9, block);
        });
        // One read against a copy of the reader gives the exchanges' bytes.
        tagsim::ReaderDevice before = m_sim.with_reader([](tagsim::ReaderDevice &reader) { return reader; });
        // Discards what was recorded up to now, so that the next take_commands gives the commands
        // of this one read.
        m_sim.take_commands();
        projectRead();
        std::vector<FloorCardReader::Exchange> exchanges;
        for (const tagsim::CommandFrame &c : m_sim.take_commands()) {
            // `before` was copied ahead of the read, so it starts from the state the real reader
            // had. The commands must be replayed in their order, because each may depend on what
            // earlier ones left in the reader.
            const tagsim::Reply reply = before.process(c.command, c.data);
            exchanges.push_back({wireFrame(c.sequence, c.command, c.data), wireFrame(c.sequence, reply.status, reply.data)});
        }
        // Counted here because the next line moves the exchanges away.
        m_exchanges = int(exchanges.size());
        m_floor = std::make_unique<FloorCardReader>(std::move(exchanges));
    }

    void projectRead()
    {
        QString cardNo;
        std::uint32_t serial = 0;
        // The number is compared as well as the return code, so a read that succeeds with wrong
        // data is not timed as a good one. The exception ends the set-up in main, or becomes the
        // benchmark's error in recordIterations.
        if (tillora::ReadCardNo(kSecrets, 0, kComNumber - 1, kBaud, true, cardNo, serial) != 0 || cardNo != kCardNo)
            throw std::runtime_error("the card number was not read");
    }

    void floorRead() { m_floor->hostRead(); }
    int exchanges() const { return m_exchanges; }

private:
    tagsim::Simulator m_sim;
    std::unique_ptr<FloorCardReader> m_floor;
    int m_exchanges = 0;
};

void run(benchmark::State &state, CardReadSides &sides, bool project)
{
    // Wall time, because a read over a serial line is largely waiting, which a CPU clock would not
    // show.
    recordIterations(state, recorder, QStringLiteral("card_read"), project, wallSeconds, [&] {
        if (project)
            sides.projectRead();
        else
            sides.floorRead();
    });
    state.counters["exchanges"] = sides.exchanges();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::optional<BenchOptions> parsed = parseBenchOptions(argc, argv, {}, 200, 7, "bench_card_read [--quick] [--benchmark_...]");
    if (!parsed)
        return 2;
    BenchOptions &options = *parsed;
    std::unique_ptr<CardReadSides> sides;
    try {
        sides = std::make_unique<CardReadSides>();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "setting up the reader: %s\n", e.what());
        return 1;
    }
    for (bool project : {true, false}) {
        // The lambda must be copyable, so it takes a plain pointer; `sides` keeps the object alive
        // until the benchmarks have run.
        CardReadSides *s = sides.get();
        benchmark::RegisterBenchmark(project ? "card_read/project" : "card_read/floor",
                                     [=](benchmark::State &state) { run(state, *s, project); })
            ->Iterations(options.iterations)
            ->Repetitions(options.repetitions)
            ->Unit(benchmark::kMicrosecond);
    }
    return runRegisteredBenchmarks(options, recorder);
}
