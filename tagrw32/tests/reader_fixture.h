// A simulated reader on a pseudo-terminal, reached by the library as COM1.
#pragma once

#include "tagrw32.h"
#include "tagsim/simulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the next command frame's sequence number at `sequence`.
    void advance_sequence_to(uint8_t sequence);
    // Unlocks the reader and puts a transport-configured card on it.
    void present_card(uint32_t serial = 0x1A2B3C4D);
    // Unlocks the reader, with nothing put on it.
    void unlock();

    // A block read answered with status 2: the result is 2, the caller's
    // buffer and the last reply length stay as they were.
    void expect_status_passed_through();
    // A block read whose reply data hold 0x44 0x44 and single 0x44 bytes
    // yields the block as the reader sent it.
    void expect_reply_data_unescaped();
    // Three replies with bad checks: three NAKs, result 3 (each ended 0x44
    // 0x03), output untouched; one bad check: a NAK, then the reply accepted.
    void expect_naks_for_bad_checks();

    // What the host wrote and the frames it sent since the last call.
    Bytes host_bytes() { return sim.take_host_bytes(); }
    std::vector<tagsim::CommandFrame> commands() { return sim.take_commands(); }
    // The command bytes and data of the frames sent since the last call.
    std::vector<std::pair<uint8_t, Bytes>> sent();

    tagsim::Simulator sim;
    int32_t handle = 0;
};

// The last n bytes (all of them when there are fewer).
Bytes tail(const Bytes &bytes, std::size_t n);

// Byte strings put one after another.
Bytes joined(std::initializer_list<std::span<const uint8_t>> parts);

inline const tagsim::Key kTransportKey = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline const unsigned char kPassword[16] = "SECRET-PASSWD15";
