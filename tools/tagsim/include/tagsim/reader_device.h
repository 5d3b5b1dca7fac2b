// What the simulated reader does with each command: a Mifare Classic card in
// its field, key storage, the access password, and the reader's peripherals.
#pragma once

#include "tagsim/mifare_card.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tagsim {

struct Reply {
    uint8_t status = 0;
    std::vector<uint8_t> data;
};

// The simulated reader's own status bytes.
namespace status {
inline constexpr uint8_t kNoCard = 0x01;
inline constexpr uint8_t kAuthFailed = 0x04;
inline constexpr uint8_t kNotAuthenticated = 0x05;
inline constexpr uint8_t kAccessDenied = 0x06;
inline constexpr uint8_t kValueFormat = 0x07;
inline constexpr uint8_t kBadRequest = 0x08;
inline constexpr uint8_t kNoKey = 0x09;
inline constexpr uint8_t kLocked = 0x10;
inline constexpr uint8_t kBadPassword = 0x11;
inline constexpr uint8_t kUnknownCommand = 0x20;
}  // namespace status

using Password = std::array<uint8_t, 15>;

struct Peripherals {
    std::string status_text = "TGRW-SIM V1.00";
    int beeps = 0;
    uint16_t last_beep = 0;
    int displays = 0;
    std::vector<uint8_t> display;  // the last display command's bytes
    uint8_t control_bits = 0;
    uint8_t port = 0;
    uint8_t config_mode = 0;
    uint8_t config_baud = 0;
    uint8_t work_mode = 0;
    std::array<uint8_t, 7> clock = {0x20, 0x24, 0x01, 0x01, 0x12, 0x00, 0x00};
    std::array<uint8_t, 512> eeprom{};
    bool lcd_on = false;
    uint8_t lcd_cursor = 0;
    std::array<std::string, 2> lcd_lines = {std::string(16, ' '), std::string(16, ' ')};
    std::vector<uint8_t> fm24c16 = std::vector<uint8_t>(2048, 0xFF);
    std::map<uint32_t, uint8_t> flash;  // AT45DB161B; unwritten bytes read 0xFF
    std::deque<uint16_t> keys;           // keypad presses waiting to be read
    uint8_t inputs = 0;
    uint8_t outputs = 0;
    bool card_in_mechanism = false;
};

class ReaderDevice {
public:
    static constexpr uint32_t kFlashSize = 2 * 1024 * 1024;

    ReaderDevice();

    // Carries out one command and returns the reply. A check mode change takes
    // effect after the reply has gone out: see take_requested_check_mode().
    Reply process(uint8_t command, std::span<const uint8_t> data);
    std::optional<uint8_t> take_requested_check_mode();

    std::optional<MifareClassicCard> card;  // the card in the field, if any
    bool locked = true;                     // card commands refused until open_dev
    Password access_password{};
    Password second_password{};
    Peripherals peripherals;
    // Keys stored by the key load command, by (mode, sector).
    std::map<std::pair<uint8_t, uint8_t>, Key> stored_keys;
    // The per-sector constants of the last key load, as received.
    std::array<uint8_t, 6> last_key_constant{};

private:
    Reply card_command(uint8_t command, std::span<const uint8_t> data);
    Reply authenticate(uint8_t mode, uint8_t sector, const std::optional<Key> &key);
    Reply peripheral_command(uint8_t command, std::span<const uint8_t> data);
    Reply password_command(uint8_t command, std::span<const uint8_t> data);

    std::optional<uint8_t> requested_check_mode_;
};

// Reader status byte for a card result.
uint8_t status_of(CardResult result);

}  // namespace tagsim
