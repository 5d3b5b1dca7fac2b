// A reader's line played by hand: both ends of a pseudo-terminal, and the
// reader's reads and writes on the master.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Both ends of a pseudo-terminal, opened so that neither becomes a
// controlling terminal.
struct Pty {
    Pty();
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;
    void close_master();
    bool ok() const { return master >= 0 && slave >= 0; }

    int master = -1;
    int slave = -1;  // held so that the line stays up until the master goes
    std::string path;
};

// The reader's side: reads one byte from the master, waiting at most 10 s; -1
// when none comes.
int read_byte(int master);

bool write_bytes(int master, const Bytes &bytes);

// Reads a frame transfer: STX, go-ahead, frame bytes up to the end marker.
bool take_command(int master);
