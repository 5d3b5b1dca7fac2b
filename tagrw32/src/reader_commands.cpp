// Reader peripherals: beeper, status, configuration, port, clock, access
// password, card mechanism, LCD, keypad, memory chips and I/O lines.
#include "byte_order.h"
#include "command_exchange.h"
#include "frame_check.h"
#include "tagrw32.h"

#include <array>
#include <cstring>

using namespace tagrw32;

namespace {

constexpr uint8_t kCmdBeep = 0x36;
constexpr uint8_t kCmdSetTime = 0x39;
constexpr uint8_t kCmdGetTime = 0x3A;
constexpr uint8_t kCmdGetStatus = 0x4F;
constexpr uint8_t kCmdSetControlBit = 0x50;
constexpr uint8_t kCmdClearControlBit = 0x51;
constexpr uint8_t kCmdConfig = 0x52;
constexpr uint8_t kCmdSetPort = 0x54;
constexpr uint8_t kCmdGetPort = 0x55;
constexpr uint8_t kCmdWorkMode = 0x60;
constexpr uint8_t kCmdOpenCard = 0x90;
constexpr uint8_t kCmdLcdOn = 0xC0;
constexpr uint8_t kCmdLcdOff = 0xC1;
constexpr uint8_t kCmdLcdClear = 0xC2;
constexpr uint8_t kCmdLcdCursor = 0xC3;
constexpr uint8_t kCmdLcdLine1 = 0xC4;
constexpr uint8_t kCmdLcdLine2 = 0xC5;
constexpr uint8_t kCmdFmRead = 0xC6;
constexpr uint8_t kCmdFmWrite = 0xC7;
constexpr uint8_t kCmdFlashRead = 0xC8;
constexpr uint8_t kCmdFlashWrite = 0xC9;
constexpr uint8_t kCmdKeyboard = 0xCA;
constexpr uint8_t kCmdInput = 0xCB;
constexpr uint8_t kCmdOutput = 0xCC;
constexpr uint8_t kCmdCheckCard = 0xD0;
constexpr uint8_t kCmdPushCard = 0xD1;
constexpr uint8_t kCmdOpenDevice = 0xFA;
constexpr uint8_t kCmdLoadPassword = 0xFB;
constexpr uint8_t kCmdCloseDevice = 0xFE;

constexpr std::size_t kClockSize = 7;
constexpr std::size_t kPasswordSize = 15;
constexpr std::size_t kStatusRoom = 20;
constexpr std::size_t kStatusZeroed = 11;
// Smaller than kStatusRoom: the status buffer is offered to the reply at 20 bytes, but just its
// first 11 are cleared beforehand.
constexpr unsigned kMemoryTransferLimit = 64;
constexpr unsigned kLcdWidth = 16;

// [password 15, XOR of the 15] after an optional selector byte.
int16_t password_command(int32_t icdev, uint8_t command, const unsigned char *password,
                         std::span<uint8_t> reply, int selector = -1)
{
    // Sized for the longest form, 17 bytes with a selector. Without one the request is 16 bytes,
    // and the final array byte stays out of the span that is sent.
    std::array<uint8_t, 1 + kPasswordSize + 1> request{};
    std::size_t at = 0;
    // The default of -1 means no selector, which leaves 0 usable as a real selector value.
    if (selector >= 0)
        request[at++] = static_cast<uint8_t>(selector);
    std::memcpy(request.data() + at, password, kPasswordSize);
    // The check byte covers the 15 password bytes and leaves the selector out, so the same
    // password gives the same check byte in each command.
    request[at + kPasswordSize] = xor_check(std::span(password, kPasswordSize));
    return exchange(icdev, command,
                    std::span<const uint8_t>(request.data(), at + kPasswordSize + 1), reply);
}

int16_t write_with_header(int32_t icdev, uint8_t command, std::span<const uint8_t> header,
                          const unsigned char *data, std::size_t count)
{
    // Holds 72 bytes, and this function does not test the sizes itself. Callers must limit count
    // first: the longest header here is 6 bytes, which with 64 data bytes makes 70. A longer
    // header or a higher transfer limit needs this array checked again.
    std::array<uint8_t, 8 + kMemoryTransferLimit> request{};
    std::memcpy(request.data(), header.data(), header.size());
    // With a count of zero the data pointer is not touched, and the header goes out alone.
    if (count > 0)
        std::memcpy(request.data() + header.size(), data, count);
    return exchange(icdev, command,
                    std::span<const uint8_t>(request.data(), header.size() + count));
}

// FM24C16 transfers: [address high, address low, count].
std::array<uint8_t, 3> fm_header(uint16_t address, unsigned char count)
{
    // Address 0x0123 with count 16 gives 01 23 10.
    return {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), count};
}

// AT45DB161B transfers: [address, 4 bytes big-endian; count, 2 bytes big-endian].
std::array<uint8_t, 6> flash_header(uint32_t address, uint16_t count)
{
    // Address 0x00012345 with count 64 gives 00 01 23 45 00 40.
    return {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
            static_cast<uint8_t>(address >> 8),  static_cast<uint8_t>(address),
            static_cast<uint8_t>(count >> 8),    static_cast<uint8_t>(count)};
}

}  // namespace

int16_t rf_beep(int32_t icdev, uint16_t msec)
{
    uint8_t request[2];
    // The duration goes low byte first, unlike the memory addresses above: 500 is 0x01F4 and is
    // sent as F4 01.
    put_le16(request, msec);
    return exchange(icdev, kCmdBeep, request);
}

int16_t rf_get_status(int32_t icdev, unsigned char *status)
{
    // Clearing first means a call that gets no answer does not leave old text at the start of the
    // buffer; the display code relies on this when it tests the first four bytes. The caller must
    // supply 20 bytes, since that is the room given to the reply.
    std::memset(status, 0, kStatusZeroed);
    return exchange(icdev, kCmdGetStatus, {}, std::span<uint8_t>(status, kStatusRoom));
}

int16_t rf_config(int32_t icdev, unsigned char mode, unsigned char baud)
{
    const uint8_t request[2] = {mode, baud};
    // The local object hides the exchange function. Sending and receiving are separate steps here
    // so that a failed send can be reported with its own code.
    CommandExchange exchange(icdev);
    if (exchange.send(kCmdConfig, request) != RF_OK)
        return RF_ERR_CONFIG_SEND;
    ReplyArea discarded{};
    // The reply's contents are dropped, but its result still decides what the caller sees.
    return exchange.receive(discarded);
}

int16_t rf_set_control_bit(int32_t icdev, unsigned char bit)
{
    return exchange(icdev, kCmdSetControlBit, {bit});
}

int16_t rf_clr_control_bit(int32_t icdev, unsigned char bit)
{
    return exchange(icdev, kCmdClearControlBit, {bit});
}

int16_t rf_setport(int32_t icdev, unsigned char value)
{
    return exchange(icdev, kCmdSetPort, {value});
}

int16_t rf_getport(int32_t icdev, unsigned char *value)
{
    return exchange_full(icdev, kCmdGetPort, {}, std::span<uint8_t>(value, 1));
}

int16_t rf_gettime(int32_t icdev, unsigned char *time)
{
    return exchange_full(icdev, kCmdGetTime, {}, std::span<uint8_t>(time, kClockSize));
}

int16_t rf_gettimehex(int32_t icdev, char *time)
{
    uint8_t clock[kClockSize];
    const int16_t result = rf_gettime(icdev, clock);
    // On failure the caller's text is left untouched.
    if (result != RF_OK)
        return result;
    for (std::size_t i = 0; i < kClockSize; ++i) {
        // Each BCD byte becomes two digits, high half first, so 0x59 gives "59". The remainder
        // keeps the output numeric even for a half above 9: 0x1B gives "11". Exactly 14 characters
        // are written, with no terminating zero.
        time[2 * i] = static_cast<char>('0' + (clock[i] >> 4) % 10);
        time[2 * i + 1] = static_cast<char>('0' + (clock[i] & 0x0F) % 10);
    }
    return RF_OK;
}

int16_t rf_settime(int32_t icdev, const unsigned char *time)
{
    return exchange(icdev, kCmdSetTime, std::span<const uint8_t>(time, kClockSize));
}

int16_t rf_settimehex(int32_t icdev, const char *time)
{
    uint8_t clock[kClockSize];
    // All 14 characters are checked before anything is packed or sent. A terminating zero is not a
    // digit, so a string that is too short stops the loop at its end. Just digits are tested, not
    // calendar ranges.
    for (std::size_t i = 0; i < 2 * kClockSize; ++i)
        if (time[i] < '0' || time[i] > '9')
            return RF_ERR_PARAM;
    // Packs two digits into one BCD byte: '5' and '9' become 0x59.
    for (std::size_t i = 0; i < kClockSize; ++i)
        clock[i] = static_cast<uint8_t>(((time[2 * i] - '0') << 4) | (time[2 * i + 1] - '0'));
    return rf_settime(icdev, clock);
}

int16_t open_dev(int32_t icdev, const unsigned char *password)
{
    ReplyArea discarded{};
    return password_command(icdev, kCmdOpenDevice, password, discarded);
}

int16_t close_dev(int32_t icdev, const unsigned char *password)
{
    ReplyArea discarded{};
    return password_command(icdev, kCmdCloseDevice, password, discarded);
}

int16_t load_password(int32_t icdev, unsigned char which, const unsigned char *password)
{
    // The accepted value is also the selector byte that precedes the password in the request.
    if (which != 1 && which != 2)
        return RF_ERR_PARAM;
    ReplyArea reply{};
    const int16_t result = password_command(icdev, kCmdLoadPassword, password, reply, which);
    if (result != RF_OK)
        return result;
    // A completed exchange is not enough: the reader confirms the password with two 0xAA bytes.
    // The area starts zeroed, so bytes that were not filled in count as a refusal.
    return (reply[0] == 0xAA && reply[1] == 0xAA) ? RF_OK : RF_ERR_PASSWORD;
}

int16_t set_work_mode(int32_t icdev, unsigned char mode)
{
    return exchange(icdev, kCmdWorkMode, {mode});
}

int16_t open_card(int32_t icdev, unsigned char *value, uint32_t *number)
{
    ReplyArea reply{};
    const int16_t result = exchange(icdev, kCmdOpenCard, {}, reply);
    // Both outputs are written on success alone. The number follows the value byte, low byte
    // first: 01 78 56 34 12 gives value 1 and number 0x12345678.
    if (result == RF_OK) {
        *value = reply[0];
        *number = get_le32(reply.data() + 1);
    }
    return result;
}

int16_t FNK_CheckCard(int32_t icdev, unsigned char *state)
{
    return read_into(icdev, kCmdCheckCard, {}, state, 1);
}

int16_t FNK_PushCard(int32_t icdev)
{
    return exchange(icdev, kCmdPushCard);
}

int16_t LCD_On(int32_t icdev)
{
    return exchange(icdev, kCmdLcdOn);
}

int16_t LCD_Off(int32_t icdev)
{
    return exchange(icdev, kCmdLcdOff);
}

int16_t LCD_Clear(int32_t icdev)
{
    return exchange(icdev, kCmdLcdClear);
}

int16_t LCD_move_cursor(int32_t icdev, unsigned char position)
{
    // Leaves two runs of 16 positions, 0 to 15 and 64 to 79.
    if ((position >= 16 && position <= 63) || position > 79)
        return RF_ERR_PARAM;
    return exchange(icdev, kCmdLcdCursor, {position});
}

int16_t LCD_Line(int32_t icdev, unsigned char line, unsigned char column, unsigned char count,
                 const unsigned char *text)
{
    // The sum is computed as int, so it cannot wrap at 256: column 250 with count 10 is 260 and is
    // rejected. Column 10 takes at most 6 characters.
    if ((line != 1 && line != 2) || column + count > static_cast<int>(kLcdWidth))
        return RF_ERR_PARAM;
    const uint8_t header[2] = {column, count};
    return write_with_header(icdev, line == 1 ? kCmdLcdLine1 : kCmdLcdLine2, header, text, count);
}

int16_t FM24C16_Read(int32_t icdev, uint16_t address, unsigned char count, unsigned char *data)
{
    if (count > kMemoryTransferLimit)
        return RF_ERR_PARAM;
    return read_into(icdev, kCmdFmRead, fm_header(address, count), data, count);
}

int16_t FM24C16_Write(int32_t icdev, uint16_t address, unsigned char count,
                      const unsigned char *data)
{
    // This test must come before the call, because count can reach 255 and the request array
    // behind write_with_header is fixed in size.
    if (count > kMemoryTransferLimit)
        return RF_ERR_PARAM;
    return write_with_header(icdev, kCmdFmWrite, fm_header(address, count), data, count);
}

int16_t AT45DB161B_Read(int32_t icdev, uint32_t address, uint16_t count, unsigned char *data)
{
    if (count > kMemoryTransferLimit)
        return RF_ERR_PARAM;
    return read_into(icdev, kCmdFlashRead, flash_header(address, count), data, count);
}

int16_t AT45DB161B_Write(int32_t icdev, uint32_t address, uint16_t count,
                         const unsigned char *data)
{
    // The same bound matters more here, as count is 16 bits wide; 64 itself is still accepted.
    if (count > kMemoryTransferLimit)
        return RF_ERR_PARAM;
    return write_with_header(icdev, kCmdFlashWrite, flash_header(address, count), data, count);
}

int16_t Get_Keyboard(int32_t icdev, uint16_t *key)
{
    ReplyArea reply{};
    const int16_t result = exchange(icdev, kCmdKeyboard, {}, reply);
    // High byte first: reply bytes 01 0D give 0x010D, or 269. On failure key keeps its old value.
    if (result == RF_OK)
        *key = static_cast<uint16_t>(reply[0] * 256 + reply[1]);
    return result;
}

int16_t IO_Input_Control(int32_t icdev, unsigned char *value)
{
    return read_into(icdev, kCmdInput, {}, value, 1);
}

int16_t IO_Output_Control(int32_t icdev, unsigned char value)
{
    return exchange(icdev, kCmdOutput, {value});
}
