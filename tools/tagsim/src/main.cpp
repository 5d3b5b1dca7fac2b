// tagsim: a card reader on a pseudo-terminal, for running the front desk or the
// card reader library without the device.
#include "tagsim/simulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const char kUsage[] =
    "usage: tagsim [options]\n"
    "  --password TEXT      reader access password, 15 characters (default 15 zeros)\n"
    "  --unlocked           start unlocked (no open_dev needed)\n"
    "  --check-mode MODE    frame check: 0 XOR (default), 1 CRC-16, 0x81 CRC-8\n"
    "  --serial HEX         serial number of the card (8 hex digits)\n"
    "  --key SECTOR:HEX     key A of a sector (12 hex digits)\n"
    "  --block N:HEX        contents of a block (32 hex digits)\n"
    "  --status-text TEXT   the reader's status text\n"
    "  --no-card            start with no card on the reader\n"
    "Commands on standard input: insert, remove, show N, quit.\n";

// Gives nothing unless the text has exactly two characters per byte, so callers can copy the
// result into a fixed array of that size.
std::optional<std::vector<uint8_t>> parse_hex(const std::string &text, std::size_t bytes)
{
    if (text.size() != 2 * bytes)
        return std::nullopt;
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < bytes; ++i) {
        char *end = nullptr;
        const std::string pair = text.substr(2 * i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        // strtol stops at the first character it cannot use, so a pair such as "1G" ends early and
        // is rejected.
        if (end != pair.c_str() + 2)
            return std::nullopt;
        out.push_back(static_cast<uint8_t>(value));
    }
    return out;
}

// Keys and blocks are collected in command-line order and applied once the card exists, so when an
// index is repeated the last one wins. An empty status_text leaves the reader's own text in place.
struct Options {
    tagsim::Password password;
    bool unlocked = false;
    uint8_t check_mode = 0;
    uint32_t serial = 0x1A2B3C4D;
    std::vector<std::pair<int, tagsim::Key>> keys;
    std::vector<std::pair<int, tagsim::Block>> blocks;
    std::optional<std::string> status_text;
    bool card = true;
};

// Because this never returns, callers may use a value straight after the check that rejects a bad
// one.
[[noreturn]] void usage_error(const std::string &message)
{
    std::fprintf(stderr, "tagsim: %s\n%s", message.c_str(), kUsage);
    std::exit(2);
}

// "N:HEX" with N in [0, limit) and HEX of `bytes` bytes.
std::pair<int, std::vector<uint8_t>> indexed_hex(const std::string &text, int limit,
                                                 std::size_t bytes, const char *what)
{
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        usage_error(std::string("bad ") + what + ": " + text);
    char *end = nullptr;
    const long index = std::strtol(text.c_str(), &end, 10);
    const auto data = parse_hex(text.substr(colon + 1), bytes);
    // The number must end right at the colon, so "4x:..." is refused, as are an index at the limit
    // and data of the wrong length.
    if (end != text.c_str() + colon || index < 0 || index >= limit || !data)
        usage_error(std::string("bad ") + what + ": " + text);
    return {static_cast<int>(index), *data};
}

Options parse_options(int argc, char **argv)
{
    Options options;
    // The default is the character '0' fifteen times, not zero bytes.
    options.password.fill('0');
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Taking a value also moves i forward, so the loop does not read that value as an option.
        // Call it once per option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage_error(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg == "--password") {
            const std::string text = value();
            if (text.size() != options.password.size())
                usage_error("the password has 15 characters");
            std::memcpy(options.password.data(), text.data(), text.size());
        } else if (arg == "--unlocked") {
            options.unlocked = true;
        } else if (arg == "--check-mode") {
            // Base 0 lets the mode be given as 129 or 0x81 alike.
            const long mode = std::strtol(value().c_str(), nullptr, 0);
            if (mode != 0 && mode != 1 && mode != 0x81)
                usage_error("check mode is 0, 1 or 0x81");
            options.check_mode = static_cast<uint8_t>(mode);
        } else if (arg == "--serial") {
            const auto bytes = parse_hex(value(), 4);
            if (!bytes)
                usage_error("the serial has 8 hex digits");
            // The digits are read most significant first: "1A2B3C4D" becomes 0x1A2B3C4D, which the
            // card then stores in block 0 as 4D 3C 2B 1A.
            options.serial = (uint32_t((*bytes)[0]) << 24) | ((*bytes)[1] << 16) |
                             ((*bytes)[2] << 8) | (*bytes)[3];
        } else if (arg == "--key") {
            const auto [sector, bytes] = indexed_hex(value(), 16, 6, "key");
            tagsim::Key key;
            std::copy(bytes.begin(), bytes.end(), key.begin());
            options.keys.emplace_back(sector, key);
        } else if (arg == "--block") {
            const auto [index, bytes] = indexed_hex(value(), 64, 16, "block");
            tagsim::Block block;
            std::copy(bytes.begin(), bytes.end(), block.begin());
            options.blocks.emplace_back(index, block);
        } else if (arg == "--status-text") {
            options.status_text = value();
        } else if (arg == "--no-card") {
            options.card = false;
        } else {
            usage_error("unknown option " + arg);
        }
    }
    return options;
}

std::mutex output_mutex;

// The event listener, the command thread and main all print through here, and the lock keeps their
// lines whole. The flush lets a program reading the output through a pipe see the device path at
// once.
void say(const std::string &line)
{
    std::lock_guard lock(output_mutex);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Reads commands until "quit" or the end of input.
void read_commands(tagsim::Simulator &simulator, const tagsim::MifareClassicCard &card)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "insert") {
            // Each insert puts in a copy of the card as it was set up at start, so anything the
            // reader wrote before a remove, or before a second insert, is gone.
            simulator.with_reader([&](tagsim::ReaderDevice &reader) { reader.card = card; });
            say("card inserted");
        } else if (line == "remove") {
            simulator.with_reader([](tagsim::ReaderDevice &reader) { reader.card.reset(); });
            say("card removed");
        } else if (line.rfind("show ", 0) == 0) {
            const int index = std::atoi(line.c_str() + 5);
            // The index is checked before the reader is touched, since block numbers run from 0 to
            // kBlocks - 1.
            if (index < 0 || index >= tagsim::MifareClassicCard::kBlocks) {
                say("no such block");
                continue;
            }
            // The text is built inside the callback, where the card may be looked at, and printed
            // after it returns. Both returns are std::string because a lambda without a declared
            // return type must deduce a single one.
            std::string text = simulator.with_reader([&](tagsim::ReaderDevice &reader) {
                if (!reader.card)
                    return std::string("no card");
                std::string hex;
                char digits[4];
                for (uint8_t b : reader.card->block(index)) {
                    std::snprintf(digits, sizeof digits, "%02X", b);
                    hex += digits;
                }
                return "block " + std::to_string(index) + ": " + hex;
            });
            say(text);
        } else if (line == "quit") {
            // Quitting goes through the signal that main waits for, so there is one way out
            // whether the stop comes from the keyboard, another process or this command.
            kill(getpid(), SIGTERM);
            return;
        } else if (!line.empty()) {
            say("commands: insert, remove, show N, quit");
        }
    }
    // End of input: keep answering until a signal arrives.
}

}  // namespace

int main(int argc, char **argv)
{
    const Options options = parse_options(argc, argv);

    // Signals are taken by sigwait below; block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // This card is the master copy: the reader gets a copy below, and the insert command takes
    // later copies from it.
    tagsim::MifareClassicCard card(options.serial);
    // set_keys writes both keys, so key B is read back and passed in again to keep it.
    for (const auto &[sector, key] : options.keys)
        card.set_keys(sector, key, card.key_b(sector));
    // Blocks follow the keys, so a --block that names a sector trailer replaces what --key put
    // there: --block 7 overrides --key 1.
    for (const auto &[index, block] : options.blocks)
        card.set_block(index, block);

    tagsim::Simulator simulator;
    simulator.set_check_mode(options.check_mode);
    // The reader is fully set up before its path is printed, so a program that waits for that line
    // meets the chosen password, lock and card.
    simulator.with_reader([&](tagsim::ReaderDevice &reader) {
        reader.access_password = options.password;
        reader.locked = !options.unlocked;
        if (options.status_text)
            reader.peripherals.status_text = *options.status_text;
        if (options.card)
            reader.card = card;
    });
    simulator.set_event_listener(say);

    say("tagsim: reader on " + simulator.device_path());
    say("export TAGRW32_COM1=" + simulator.device_path());

    // std::thread copies its arguments, so the references are wrapped to reach the objects in
    // main.
    std::thread commands(read_commands, std::ref(simulator), std::cref(card));
    // The thread can sit in getline indefinitely, and joining it would hold up the exit after a
    // signal.
    commands.detach();
    int received = 0;
    // The blocked signals stay pending until this call takes one, so a signal that arrives during
    // setup is not lost. Whichever of the three it is, the exit status is 0.
    sigwait(&signals, &received);
    say("tagsim: stopped");
    return 0;
}
