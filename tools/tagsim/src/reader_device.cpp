/*
 * Carries out reader commands: process() takes a command code with its data and returns a status
 * and answer bytes. It deals with the check mode and password commands first, then sends card
 * commands to card_command(), the contact and contactless families to their own handlers, and the
 * rest to peripheral_command(). The locked flag, set and cleared by password_command(), closes the
 * card and family handlers but not the peripherals. Keys loaded by one card command stay in
 * stored_keys for later authentications, and the peripheral commands read and change the shared
 * peripherals state.
 */
#include "tagsim/reader_device.h"

#include "reply_helpers.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tagsim {

namespace {

Reply from(CardResult result)
{
    return {status_of(result), {}};
}

// A code added here also needs its length in card_request_size(), whose default of 0 would
// otherwise refuse any request that carries data.
bool is_card_command(uint8_t command)
{
    switch (command) {
    case 0x2F: case 0x41: case 0x42: case 0x43: case 0x44: case 0x45: case 0x46: case 0x47:
    case 0x48: case 0x49: case 0x4A: case 0x4B: case 0x4C: case 0x4E: case 0x56: case 0x57:
    case 0x5F:
        return true;
    default:
        return false;
    }
}

// Data bytes each card command carries.
std::size_t card_request_size(uint8_t command)
{
    switch (command) {
    case 0x45: return 0;
    case 0x2F: case 0x41: case 0x46: case 0x4A: case 0x4B: return 1;
    case 0x44: case 0x4E: return 2;
    case 0x56: return 3;
    case 0x43: return 4;
    case 0x42: case 0x48: case 0x49: case 0x57: return 5;
    case 0x5F: return 8;
    case 0x47: return 17;
    case 0x4C: return 18;
    default: return 0;
    }
}

// Serves as the check byte of the password commands; an empty span gives 0.
uint8_t xor_of(std::span<const uint8_t> bytes)
{
    uint8_t x = 0;
    for (uint8_t b : bytes)
        x ^= b;
    return x;
}

}  // namespace

uint8_t status_of(CardResult result)
{
    switch (result) {
    case CardResult::Ok: return 0;
    case CardResult::NotSelected: return status::kNoCard;
    case CardResult::AuthFailed: return status::kAuthFailed;
    case CardResult::NotAuthenticated: return status::kNotAuthenticated;
    case CardResult::AccessDenied: return status::kAccessDenied;
    case CardResult::ValueFormat: return status::kValueFormat;
    case CardResult::BadAccessBits: return status::kBadRequest;
    }
    // Reached only by a value outside the listed ones. The switch has no default, so a compiler
    // can warn when a new CardResult is left out.
    return status::kBadRequest;
}

ReaderDevice::ReaderDevice()
{
    const char serial[] = "TAGSIM0000000001";
    // Copies the 16 characters without the closing null. The host can read them with command 0x37
    // and data 0x90, 0x01, 0x10: address 0x0190 is 400, length 16.
    std::memcpy(peripherals.eeprom.data() + 400, serial, 16);
}

std::optional<uint8_t> ReaderDevice::take_requested_check_mode()
{
    // Hands the request over once: the exchange leaves it empty, so a second call gets nothing
    // until another 0x4D arrives.
    return std::exchange(requested_check_mode_, std::nullopt);
}

Reply ReaderDevice::process(uint8_t command, std::span<const uint8_t> data)
{
    if (command == 0x4D) {
        if (data.size() != 1 || (data[0] != 0x00 && data[0] != 0x01 && data[0] != 0x81))
            return fail(status::kBadRequest);
        // The mode is only noted here; it reaches the caller through take_requested_check_mode().
        requested_check_mode_ = data[0];
        return {};
    }
    // Comes before the lock tests, since a locked reader must still accept 0xFA to be unlocked.
    if (command == 0xFA || command == 0xFB || command == 0xFE)
        return password_command(command, data);
    if (is_card_command(command))
        return locked ? fail(status::kLocked) : card_command(command, data);
    switch (family_of(command)) {
    case Family::Contact:
        return locked ? fail(status::kLocked) : contact_command(command, data);
    case Family::Proximity:
        return locked ? fail(status::kLocked) : proximity_command(command, data);
    case Family::Vicinity:
        return locked ? fail(status::kLocked) : vicinity_command(command, data);
    case Family::None:
        break;
    }
    // Codes that belong to no family end here, locked or not; those unknown to the peripherals too
    // are answered with kUnknownCommand.
    return peripheral_command(command, data);
}

Reply ReaderDevice::password_command(uint8_t command, std::span<const uint8_t> data)
{
    // Password change: [which, password (15), check byte]. Success and refusal both carry status 0
    // and differ only in the data, AA AA or AA 55, so a caller has to look at the bytes.
    if (command == 0xFB) {
        const Reply refused{0, {0xAA, 0x55}};
        if (data.size() != 17 || locked || xor_of(data.subspan(1, 15)) != data[16])
            return refused;
        // The reference is bound before the selector is checked, which changes nothing: a selector
        // of 3 picks second_password here but returns before the copy.
        Password &target = data[0] == 1 ? access_password : second_password;
        if (data[0] != 1 && data[0] != 2)
            return refused;
        std::copy_n(data.begin() + 1, 15, target.begin());
        return {0, {0xAA, 0xAA}};
    }
    if (data.size() != 16 || xor_of(data.first(15)) != data[15])
        return fail(status::kBadRequest);
    // Both 0xFA and 0xFE are checked against the access password; the second password plays no
    // part in locking.
    if (!std::equal(access_password.begin(), access_password.end(), data.begin()))
        return fail(status::kBadPassword);
    // 0xFE locks and 0xFA unlocks. Repeating either one leaves the state as it is.
    locked = command == 0xFE;
    return {};
}

Reply ReaderDevice::authenticate(uint8_t mode, uint8_t sector, const std::optional<Key> &key)
{
    if (!card)
        return fail(status::kNoCard);
    if (!key)
        return fail(status::kNoKey);
    // Modes 0 to 3 pass false and modes from 4 up pass true, which picks between the card's two
    // keys.
    return from(card->authenticate(sector, mode >= 4, *key));
}

Reply ReaderDevice::card_command(uint8_t command, std::span<const uint8_t> data)
{
    // This one length test is what lets the cases below index the data without checks of their
    // own.
    if (data.size() != card_request_size(command))
        return fail(status::kBadRequest);

    // Keys are filed under mode and sector together, so a key loaded for mode 0 is not found for
    // mode 4. A missing key comes back empty and authenticate() turns it into kNoKey.
    auto stored = [this](uint8_t mode, uint8_t sector) -> std::optional<Key> {
        const auto found = stored_keys.find({mode, sector});
        return found == stored_keys.end() ? std::nullopt : std::optional<Key>(found->second);
    };

    // These two commands work without a card in the field, so they are handled before the card
    // test; the second switch may use the card freely.
    switch (command) {
    case 0x4C: {  // key load: mode, sector, constant (6), reserved (2), key (6), reserved (2)
        Key key;
        std::copy_n(data.begin() + 10, 6, key.begin());
        std::copy_n(data.begin() + 2, 6, last_key_constant.begin());
        // Loading again for the same mode and sector replaces the earlier key.
        stored_keys[{data[0], data[1]}] = key;
        return {};
    }
    case 0x4E:  // field reset
        if (card)
            card->power_off();
        return {};
    default:
        break;
    }
    if (!card)
        return fail(status::kNoCard);

    switch (command) {
    case 0x2F:
    case 0x41:
        if (!card->request((data[0] & 0x01) != 0))
            return fail(status::kNoCard);
        // The low byte of the ATQA goes first.
        return {0, {static_cast<uint8_t>(MifareClassicCard::kAtqa),
                    static_cast<uint8_t>(MifareClassicCard::kAtqa >> 8)}};
    case 0x42: {
        const auto serial = card->anticollision();
        return serial ? Reply{0, le32_bytes(*serial)} : fail(status::kNoCard);
    }
    case 0x43:
        return card->select(le32(data, 0)) ? Reply{0, {MifareClassicCard::kSak}}
                                           : fail(status::kNoCard);
    case 0x44:
        return authenticate(data[0], data[1], stored(data[0], data[1]));
    case 0x5F: {
        // The key comes with the request and is used once; stored_keys is neither read nor
        // changed.
        Key key;
        std::copy_n(data.begin() + 2, 6, key.begin());
        return authenticate(data[0], data[1], key);
    }
    case 0x56:  // mode, key number, block
        // The key is looked up under the key number, while the sector comes from the block at four
        // blocks each: block 13 lies in sector 3.
        return authenticate(data[0], static_cast<uint8_t>(data[2] / 4), stored(data[0], data[1]));
    case 0x45:
        return from(card->halt());
    case 0x46: {
        Block block{};
        const CardResult result = card->read(data[0], block);
        if (result != CardResult::Ok)
            return from(result);
        return {0, std::vector<uint8_t>(block.begin(), block.end())};
    }
    case 0x47: {
        Block block;
        std::copy_n(data.begin() + 1, 16, block.begin());
        return from(card->write(data[0], block));
    }
    case 0x48:
        return from(card->increment(data[0], le32(data, 1)));
    case 0x49:
        return from(card->decrement(data[0], le32(data, 1)));
    case 0x4A:
        return from(card->restore(data[0]));
    case 0x4B:
        return from(card->transfer(data[0]));
    case 0x57: {
        // Decrement and transfer in one command, back to the same block. If the decrement fails,
        // the transfer is skipped and the decrement's own result is answered.
        const CardResult result = card->decrement(data[0], le32(data, 1));
        return from(result == CardResult::Ok ? card->transfer(data[0]) : result);
    }
    default:
        return fail(status::kUnknownCommand);
    }
}

Reply ReaderDevice::peripheral_command(uint8_t command, std::span<const uint8_t> data)
{
    Peripherals &p = peripherals;
    auto bytes = [](auto begin, auto end) { return Reply{0, std::vector<uint8_t>(begin, end)}; };
    switch (command) {
    case 0x35:  // display: point code and BCD digits, or eight segment codes
        if (data.size() != 3 && data.size() != 8)
            return fail(status::kBadRequest);
        p.display.assign(data.begin(), data.end());
        ++p.displays;
        return {};
    case 0x36:
        if (data.size() != 2)
            return fail(status::kBadRequest);
        // Low byte first: 0x34, 0x12 gives 0x1234.
        p.last_beep = static_cast<uint16_t>(data[0] | (data[1] << 8));
        ++p.beeps;
        return {};
    case 0x37:
    case 0x38: {  // EEPROM: address low, high, length [, bytes]
        if (data.size() < 3)
            return fail(status::kBadRequest);
        const std::size_t address = data[0] | (data[1] << 8);
        const std::size_t length = data[2];
        // One range test covers reading and writing; the sum may equal the size, so the last byte
        // can be reached. A write must carry exactly the announced bytes, a read none.
        if (address + length > p.eeprom.size() ||
            (command == 0x38 && data.size() != 3 + length) || (command == 0x37 && data.size() != 3))
            return fail(status::kBadRequest);
        if (command == 0x37)
            return bytes(p.eeprom.begin() + address, p.eeprom.begin() + address + length);
        std::copy(data.begin() + 3, data.end(), p.eeprom.begin() + address);
        return {};
    }
    case 0x39:
        if (data.size() != 7)
            return fail(status::kBadRequest);
        std::copy(data.begin(), data.end(), p.clock.begin());
        return {};
    case 0x3A:
        return bytes(p.clock.begin(), p.clock.end());
    case 0x4F:
        return bytes(p.status_text.begin(), p.status_text.end());
    case 0x50:
    case 0x51:
        if (data.size() != 1 || data[0] > 7)
            return fail(status::kBadRequest);
        // The data byte is a bit number, not a mask: with control_bits at 0x05, 0x50 with 1 gives
        // 0x07, and 0x51 with 0 then gives 0x06.
        if (command == 0x50)
            p.control_bits = static_cast<uint8_t>(p.control_bits | (1 << data[0]));
        else
            p.control_bits = static_cast<uint8_t>(p.control_bits & ~(1 << data[0]));
        return {};
    case 0x52:
        if (data.size() != 2)
            return fail(status::kBadRequest);
        p.config_mode = data[0];
        p.config_baud = data[1];
        return {};
    case 0x54:
        if (data.size() != 1)
            return fail(status::kBadRequest);
        p.port = data[0];
        return {};
    case 0x55:
        return {0, {p.port}};
    case 0x60:
        if (data.size() != 1)
            return fail(status::kBadRequest);
        p.work_mode = data[0];
        return {};
    case 0xC0:
    case 0xC1:
        p.lcd_on = command == 0xC0;
        return {};
    case 0xC2:
        // Both lines must stay 16 characters long, because the text commands overwrite them in
        // place and never extend them.
        p.lcd_lines = {std::string(16, ' '), std::string(16, ' ')};
        p.lcd_cursor = 0;
        return {};
    case 0xC3:
        if (data.size() != 1)
            return fail(status::kBadRequest);
        // The cursor is only recorded; 0xC4 and 0xC5 bring a column of their own.
        p.lcd_cursor = data[0];
        return {};
    case 0xC4:
    case 0xC5: {  // column, count, text
        // The text must end within the line: column 10 with 6 characters just fits, with 7 it is
        // refused. The sum is an int, so large bytes cannot wrap round to a small value.
        if (data.size() < 2 || data.size() != 2u + data[1] || data[0] + data[1] > 16)
            return fail(status::kBadRequest);
        std::string &line = p.lcd_lines[command - 0xC4];
        std::copy(data.begin() + 2, data.end(), line.begin() + data[0]);
        return {};
    }
    case 0xC6:
    case 0xC7: {  // address high, low, count [, bytes]
        if (data.size() < 3)
            return fail(status::kBadRequest);
        // The high byte comes first here, unlike the EEPROM commands. Addresses wrap instead of
        // being refused, so two bytes starting at the last cell touch the last and the first.
        const std::size_t address = ((data[0] << 8) | data[1]) % p.fm24c16.size();
        const std::size_t count = data[2];
        if (command == 0xC7 && data.size() != 3 + count)
            return fail(status::kBadRequest);
        Reply reply;
        for (std::size_t i = 0; i < count; ++i) {
            uint8_t &cell = p.fm24c16[(address + i) % p.fm24c16.size()];
            if (command == 0xC6)
                reply.data.push_back(cell);
            else
                cell = data[3 + i];
        }
        return reply;
    }
    case 0xC8:
    case 0xC9: {  // address (4, big-endian), count (2, big-endian) [, bytes]
        if (data.size() < 6)
            return fail(status::kBadRequest);
        // The top byte is widened to unsigned before the shift, as shifting it by 24 in an int
        // could run into the sign bit.
        const uint32_t address = (static_cast<uint32_t>(data[0]) << 24) | (data[1] << 16) |
                                 (data[2] << 8) | data[3];
        const std::size_t count = (data[4] << 8) | data[5];
        if (address + count > kFlashSize || (command == 0xC9 && data.size() != 6 + count))
            return fail(status::kBadRequest);
        Reply reply;
        for (std::size_t i = 0; i < count; ++i) {
            if (command == 0xC8) {
                // The flash is a sparse map: an address never written reads as 0xFF. find() is
                // used so that reading adds no entries.
                const auto found = p.flash.find(static_cast<uint32_t>(address + i));
                reply.data.push_back(found == p.flash.end() ? 0xFF : found->second);
            } else {
                p.flash[static_cast<uint32_t>(address + i)] = data[6 + i];
            }
        }
        return reply;
    }
    case 0xCA: {
        // Each call takes one key off the queue, high byte first; 0 means that none was waiting.
        uint16_t key = 0;
        if (!p.keys.empty()) {
            key = p.keys.front();
            p.keys.pop_front();
        }
        return {0, {static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)}};
    }
    case 0xCB:
        return {0, {p.inputs}};
    case 0xCC:
        if (data.size() != 1)
            return fail(status::kBadRequest);
        p.outputs = data[0];
        return {};
    case 0xD0:
        return {0, {static_cast<uint8_t>(p.card_in_mechanism ? 1 : 0)}};
    case 0xD1:
        // Ejects the card: 0xD0 answers 0 from now on.
        p.card_in_mechanism = false;
        return {};
    default:
        return fail(status::kUnknownCommand);
    }
}

}  // namespace tagsim
