#include "reader_fixture.h"

#include <cstdlib>

void ReaderTest::SetUp()
{
    // The library's state lives for the whole process: start each test from
    // the load-time check mode and key table.
    set_host_check(RF_CHECK_XOR);
    Set_Reader_Mode(0);
    sim.with_reader([](tagsim::ReaderDevice &reader) {
        std::copy(kPassword, kPassword + 15, reader.access_password.begin());
    });
    ASSERT_EQ(setenv("TAGRW32_COM1", sim.device_path().c_str(), 1), 0);
    handle = rf_init(0, 9600);
    ASSERT_GT(handle, 0);
}

void ReaderTest::TearDown()
{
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
