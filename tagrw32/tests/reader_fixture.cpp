/*
 * Connects the library to a simulated reader through an environment variable and a
 * pseudo-terminal, and holds checks that several tests can share. SetUp resets the library before
 * opening the port, and TearDown closes it. The simulator records frames and host bytes until they
 * are taken, so helpers drain these records before or after their own traffic.
 */
#include "reader_fixture.h"

#include <algorithm>
#include <cstdlib>

void ReaderTest::SetUp()
{
    // The library's state lives for the whole process: start each test from
    // the load-time check mode and key table.
    set_host_check(RF_CHECK_XOR);
    Set_Reader_Mode(0);
    // Copies the 15 password characters without the string's terminating zero.
    sim.with_reader([](tagsim::ReaderDevice &reader) {
        std::copy(kPassword, kPassword + 15, reader.access_password.begin());
    });
    ASSERT_EQ(setenv("TAGRW32_COM1", sim.device_path().c_str(), 1), 0);
    handle = rf_init(0, 9600);
    ASSERT_GT(handle, 0);
}

void ReaderTest::TearDown()
{
    // TearDown also runs after a failed SetUp, when there may be no open handle.
    if (handle > 0)
        rf_exit(handle);
    unsetenv("TAGRW32_COM1");
}

void ReaderTest::advance_sequence_to(uint8_t sequence)
{
    unsigned char port = 0;
    rf_getport(handle, &port);
    const auto frames = sim.take_commands();
    ASSERT_FALSE(frames.empty());
    // One call has revealed the current number, and each further call uses up one more. The
    // uint8_t wraps: from 254 to a target of 1, calls go out as 255 and 0.
    for (uint8_t next = frames.back().sequence + 1; next != sequence; ++next)
        rf_getport(handle, &port);
    sim.take_commands();
    sim.take_host_bytes();
}

void ReaderTest::present_card(uint32_t serial)
{
    sim.with_reader([serial](tagsim::ReaderDevice &reader) {
        reader.locked = false;
        reader.card.emplace(serial);
    });
}

void ReaderTest::expect_status_passed_through()
{
    unsigned char port = 0;
    ASSERT_EQ(rf_getport(handle, &port), RF_OK);
    ASSERT_EQ(rf_get_datalen(), 1);
    sim.override_reply(0x46, tagsim::Reply{0x02, Bytes(16, 0xAA)});
    unsigned char data[16];
    // Differs from the reply's 0xAA, so any copied byte would show.
    std::fill(std::begin(data), std::end(data), 0x5C);
    EXPECT_EQ(rf_read(handle, 4, data), 2);
    EXPECT_EQ(Bytes(data, data + 16), Bytes(16, 0x5C));
    EXPECT_EQ(rf_get_datalen(), 1);
}

void ReaderTest::expect_reply_data_unescaped()
{
    const Bytes block = {0x44, 0x44, 0x01, 0x44, 0x02, 0x03, 0x04, 0x05,
                         0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x44};
    sim.override_reply(0x46, tagsim::Reply{0, block});
    unsigned char data[16] = {};
    ASSERT_EQ(rf_read(handle, 1, data), RF_OK);
    EXPECT_EQ(Bytes(data, data + 16), block);
    EXPECT_EQ(rf_get_datalen(), 16);
}

void ReaderTest::expect_naks_for_bad_checks()
{
    host_bytes();
    for (int i = 0; i < 3; ++i)
        sim.queue_fault(tagsim::Fault::bad_check());
    unsigned char port = 0x77;
    EXPECT_EQ(rf_getport(handle, &port), 3);
    EXPECT_EQ(port, 0x77);
    // Each reply draws the go-ahead 0x44, then the NAK 0x15; an accepted one draws 0x44 twice.
    EXPECT_EQ(tail(host_bytes(), 6), (Bytes{0x44, 0x15, 0x44, 0x15, 0x44, 0x15}));

    sim.queue_fault(tagsim::Fault::bad_check());
    EXPECT_EQ(rf_getport(handle, &port), RF_OK);
    EXPECT_EQ(tail(host_bytes(), 4), (Bytes{0x44, 0x15, 0x44, 0x44}));
}

std::vector<std::pair<uint8_t, Bytes>> ReaderTest::sent()
{
    std::vector<std::pair<uint8_t, Bytes>> result;
    for (const auto &frame : sim.take_commands())
        result.emplace_back(frame.command, frame.data);
    return result;
}

void ReaderTest::unlock()
{
    sim.with_reader([](tagsim::ReaderDevice &reader) { reader.locked = false; });
}

Bytes tail(const Bytes &bytes, std::size_t n)
{
    // Clamping n keeps the start iterator from moving before begin().
    return Bytes(bytes.end() - std::min(n, bytes.size()), bytes.end());
}

Bytes joined(std::initializer_list<std::span<const uint8_t>> parts)
{
    std::size_t size = 0;
    for (const auto part : parts)
        size += part.size();
    Bytes out;
    out.reserve(size);
    for (const auto part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}
