#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// The floor of the card number read: a reader on a pseudo-terminal that
// answers a fixed list of exchanges with the same bytes the simulated reader
// sends, and a host that runs them, both sides with one write per turn of the
// protocol (STX / go-ahead, command frame / answer and reply STX, go-ahead /
// reply frame, acknowledgement) and reads of whatever has arrived.
class FloorCardReader {
public:
    struct Exchange {
        std::vector<uint8_t> command; // escaped frame with its end marker
        std::vector<uint8_t> reply;   // escaped frame with its end marker
    };

    explicit FloorCardReader(std::vector<Exchange> exchanges); // throws std::system_error
    ~FloorCardReader();
    FloorCardReader(const FloorCardReader &) = delete;
    FloorCardReader &operator=(const FloorCardReader &) = delete;

    // Opens the host's end, runs every exchange, closes it; throws
    // std::runtime_error when the reader does not answer as listed.
    void hostRead();

private:
    void serve();

    std::vector<Exchange> m_exchanges;
    int m_master = -1;
    int m_keeper = -1;
    std::string m_path;
    std::atomic<bool> m_stopping{false};
    std::thread m_reader;
};
