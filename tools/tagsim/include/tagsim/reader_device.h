// What the simulated reader does with each command: the cards and tags in its
// field (Mifare Classic, ISO 14443-4 type A, type B, SRIX4K, AT080, EPC,
// ISO 15693 and I-CODE), the cards in its contact slots, key storage, the
// access password, and the reader's peripherals.
#pragma once

#include "tagsim/apdu_card.h"
#include "tagsim/at080_tag.h"
#include "tagsim/epc_tag.h"
#include "tagsim/iso_dep_card.h"
#include "tagsim/mifare_card.h"
#include "tagsim/srix4k_tag.h"
#include "tagsim/type_b_card.h"
#include "tagsim/vicinity_tag.h"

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
inline constexpr uint8_t kNotPowered = 0x21;  // the contact card has had no reset
inline constexpr uint8_t kWrongState = 0x22;  // the card is not in the state the command needs
}  // namespace status

// Reader status bytes at the head of an I-CODE or ISO 15693 reply's data.
namespace vicinity {
inline constexpr uint8_t kNoTag = 0x01;      // byte 0: no tag answered
inline constexpr uint8_t kCollision = 0x02;  // byte 1: several tags answered at once
}  // namespace vicinity

// Reader commands 0x10 and 0x20 mean different things on different models.
enum class ReaderModel {
    Vicinity,      // 0x10 I-CODE, 0x20 ISO 15693
    ContactSlots,  // 0x10 PPS of contact slot 0, 0x20 transfer on contact slot 0
};

// The I-CODE side of the reader: its port, configuration and time slots.
struct IcodeSettings {
    uint8_t port = 0;
    std::map<uint8_t, uint8_t> config;
    unsigned slots = 1;
    uint8_t field_mode = 0;
};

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

    ReaderModel model = ReaderModel::Vicinity;
    std::optional<MifareClassicCard> card;  // the card in the field, if any
    std::optional<IsoDepCard> iso_card;
    std::optional<TypeBCard> type_b_card;
    std::optional<Srix4kTag> srix4k;
    std::optional<At080Tag> at080;
    std::optional<EpcTag> epc;
    std::vector<VicinityTag> vicinity_tags;
    std::vector<IcodeTag> icode_tags;
    IcodeSettings icode;
    // Contact slots 0 to 3; slot 0 also answers the single-module commands.
    std::array<std::optional<ContactCard>, 4> sam_slots;
    std::optional<ContactCard> cpu_card;
    std::array<uint8_t, 8> des_key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    uint16_t protocol_parameter = 0;  // the last mf2_protocol parameter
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

    enum class Family { None, Contact, Proximity, Vicinity };
    Family family_of(uint8_t command) const;
    Reply contact_command(uint8_t command, std::span<const uint8_t> data);
    Reply proximity_command(uint8_t command, std::span<const uint8_t> data);
    Reply iso_dep_command(uint8_t command, std::span<const uint8_t> data);
    Reply type_b_command(uint8_t command, std::span<const uint8_t> data);
    Reply srix4k_command(uint8_t command, std::span<const uint8_t> data);
    Reply epc_command(std::span<const uint8_t> data);
    Reply des_command(std::span<const uint8_t> data);
    Reply vicinity_command(uint8_t command, std::span<const uint8_t> data);
    Reply icode_command(std::span<const uint8_t> data);
    Reply iso15693_command(std::span<const uint8_t> data);

    std::optional<uint8_t> requested_check_mode_;
};

// Reader status byte for a card result.
uint8_t status_of(CardResult result);

}  // namespace tagsim
