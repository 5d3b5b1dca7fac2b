// The reader's contactless families besides Mifare Classic: ISO 14443-4 type
// A, type B (with the AT88RF020 memory), SRIX4K, AT080 and EPC tags, and the
// reader's own DES command.
#include "tagsim/reader_device.h"

#include "reply_helpers.h"

#include <nettle/des.h>

#include <algorithm>

namespace tagsim {

// Sorts a command code into the handler group that process() calls. A code listed here must also
// be known to that group's handler, and one left out falls through to the peripherals.
ReaderDevice::Family ReaderDevice::family_of(uint8_t command) const
{
    switch (command) {
    case 0x10:
    case 0x20:
        // These two codes have two meanings: on the Vicinity model they are vicinity commands, on
        // other models they address the contact slots.
        return model == ReaderModel::Vicinity ? Family::Vicinity : Family::Contact;
    case 0x1A:
        return Family::Vicinity;
    case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F:
    case 0x11: case 0x22: case 0x24: case 0x26: case 0x3C: case 0x3D: case 0x3E: case 0x5D:
    case 0x5E:
        return Family::Contact;
    case 0x21: case 0x58: case 0x59: case 0x5A: case 0x5B: case 0x5C: case 0x61: case 0x63:
    case 0x64: case 0x67: case 0x68: case 0x6A: case 0x6B: case 0x6C: case 0x80: case 0x82:
    case 0x83: case 0xF0:
        return Family::Proximity;
    default:
        return command >= 0x70 && command <= 0x7E ? Family::Proximity : Family::None;
    }
}

Reply ReaderDevice::proximity_command(uint8_t command, std::span<const uint8_t> data)
{
    switch (command) {
    case 0x21:
        return epc_command(data);
    case 0x61: case 0x63: case 0x64: case 0x80: case 0x82: case 0x83:
        return type_b_command(command, data);
    case 0x67: case 0x68:
        return srix4k_command(command, data);
    // Needs no card, so it is answered even with an empty field.
    case 0xF0:
        return des_command(data);
    default:
        break;
    }
    // The whole range goes to the tag with its code unchanged, and a tag that gives no reply is
    // reported like a missing one.
    if (command >= 0x70 && command <= 0x7E) {
        if (!at080)
            return fail(status::kNoCard);
        const auto reply = at080->process(command, data);
        return reply ? answer(*reply) : fail(status::kNoCard);
    }
    // What is left of the family is 0x58 to 0x5C and 0x6A to 0x6C.
    return iso_dep_command(command, data);
}

// 0x58 and 0x59 are told apart by their length: 0x58 with no data finds a card
// (SeekCard), with one byte runs a cascade level, with more sets a protocol
// parameter; 0x59 with four bytes selects, with one byte is the PPS.
Reply ReaderDevice::iso_dep_command(uint8_t command, std::span<const uint8_t> data)
{
    // Setting the parameter concerns the reader alone, so it comes before the card test and works
    // with no card present. Two data bytes fit none of the three forms and are refused further
    // down.
    if (command == 0x58 && data.size() >= 3) {
        if (!counted(data, 2))
            return fail(status::kBadRequest);
        protocol_parameter = static_cast<uint16_t>(data[0] | (data[1] << 8));
        return {};
    }
    if (!iso_card)
        return fail(status::kNoCard);
    IsoDepCard &c = *iso_card;
    // The caller names the status for an empty result, because the same kind of failure is
    // reported as kNoCard by some commands and as kWrongState by others.
    auto or_fail = [](const std::optional<Bytes> &bytes, uint8_t code) {
        return bytes ? answer(*bytes) : fail(code);
    };

    switch (command) {
    case 0x58:
        if (data.empty()) {
            if (!c.activate())
                return fail(status::kNoCard);
            // Only the first four UID bytes are answered, so a longer UID is cut short and the UID
            // must never have fewer than four.
            return answer(Bytes(c.uid().begin(), c.uid().begin() + 4));
        }
        if (data.size() != 1)
            return fail(status::kBadRequest);
        return or_fail(c.anticollision(data[0]), status::kNoCard);
    case 0x59:
        if (data.size() == 4) {
            const auto sak = c.select(data);
            return sak ? answer({*sak}) : fail(status::kNoCard);
        }
        if (data.size() != 1)
            return fail(status::kBadRequest);
        {
            // Does the same as 0x6B; only the length tells it from a select.
            const auto pps = c.pps(data[0]);
            return pps ? answer({*pps}) : fail(status::kWrongState);
        }
    case 0x5A:  // activate with CID 0 and answer the ATS
        return or_fail(c.request_ats(0), status::kNoCard);
    case 0x5B:  // [3 header bytes, n, APDU]
        if (!counted(data, 3))
            return fail(status::kBadRequest);
        // An APDU is passed on only once the card is in the protocol; before that the host gets
        // kWrongState, even for a well-formed request.
        if (!c.in_protocol())
            return fail(status::kWrongState);
        // The APDU starts at index 4, behind three header bytes and the length.
        return counted_answer(data, 3, c.respond(data.subspan(4)));
    case 0x5C:
        c.deselect();
        return {};
    case 0x6A:
        if (data.size() != 1)
            return fail(status::kBadRequest);
        // Like 0x5A but with the parameter chosen by the host, and a refusal is kWrongState here
        // instead of kNoCard.
        return or_fail(c.request_ats(data[0]), status::kWrongState);
    case 0x6B: {
        if (data.size() != 1)
            return fail(status::kBadRequest);
        const auto pps = c.pps(data[0]);
        return pps ? answer({*pps}) : fail(status::kWrongState);
    }
    case 0x6C:
        // The data goes to the card as it stands, with no header or length byte, and the answer
        // comes back the same way.
        return or_fail(c.exchange(data), status::kNoCard);
    default:
        return fail(status::kUnknownCommand);
    }
}

// The type B exchange reply: [header (3), answer length, answer].
Reply ReaderDevice::type_b_command(uint8_t command, std::span<const uint8_t> data)
{
    if (!type_b_card)
        return fail(status::kNoCard);
    TypeBCard &c = *type_b_card;
    switch (command) {
    case 0x61:  // AFI, parameters (bit 3 wakes a halted card), slots
    case 0x80: {
        // 0x61 brings three bytes and 0x80 only the parameters.
        if (data.size() != (command == 0x61 ? 3u : 1u))
            return fail(status::kBadRequest);
        const uint8_t parameters = command == 0x61 ? data[1] : data[0];
        // Only bit 3 of the parameters counts: 0x08 wakes a halted card, 0x00 does not. The AFI
        // and the slots are accepted but have no effect on the answer.
        const auto atqb = c.request((parameters & 0x08) != 0);
        return atqb ? answer(*atqb) : fail(status::kNoCard);
    }
    case 0x63:  // PUPI (4), parameters (4)
        if (data.size() != 8)
            return fail(status::kBadRequest);
        // The card is addressed by the first four bytes; the four parameter bytes must be there
        // but are not looked at.
        return c.attrib(le32(data, 0)) ? Reply{} : fail(status::kNoCard);
    // Takes the PUPI from the card itself, so the host need not send the one it got from the
    // request.
    case 0x82:
        return c.attrib(c.pupi()) ? Reply{} : fail(status::kNoCard);
    case 0x64:
    case 0x83: {
        if (!counted(data, 3))
            return fail(status::kBadRequest);
        const auto card_answer = c.exchange(data.subspan(4));
        return card_answer ? counted_answer(data, 3, *card_answer) : fail(status::kNoCard);
    }
    default:
        return fail(status::kUnknownCommand);
    }
}

// 0x67 polls; 0x68 carries [sub-command, operands].
Reply ReaderDevice::srix4k_command(uint8_t command, std::span<const uint8_t> data)
{
    if (!srix4k)
        return fail(status::kNoCard);
    Srix4kTag &tag = *srix4k;
    if (command == 0x67) {
        const auto chip = tag.poll();
        return chip ? answer({*chip}) : fail(status::kNoCard);
    }
    // The size includes the sub-command byte: a select is 2 bytes, a write is 1 + 1 + 4 = 6.
    auto needs = [&](std::size_t size) { return data.size() == size; };
    if (data.empty())
        return fail(status::kBadRequest);
    switch (data[0]) {
    case 0x0E:
        if (!needs(2))
            return fail(status::kBadRequest);
        // A successful select answers with the chip number it was given.
        return tag.select(data[1]) ? answer({data[1]}) : fail(status::kNoCard);
    case 0x0F:
        // From here on a refusal by the tag means that it is in the wrong state for the
        // sub-command, hence kWrongState and not kNoCard.
        return tag.complete() ? Reply{} : fail(status::kWrongState);
    case 0x0C:
        return tag.reset_to_inventory() ? Reply{} : fail(status::kWrongState);
    case 0x08: {
        if (!needs(2))
            return fail(status::kBadRequest);
        const auto block = tag.read(data[1]);
        return block ? answer(Bytes(block->begin(), block->end())) : fail(status::kWrongState);
    }
    case 0x09: {
        if (!needs(6))
            return fail(status::kBadRequest);
        Srix4kTag::TagBlock block;
        // The block number is at index 1 and its four bytes are at 2 to 5.
        std::copy_n(data.begin() + 2, 4, block.begin());
        return tag.write(data[1], block) ? Reply{} : fail(status::kWrongState);
    }
    case 0x0B: {
        const auto uid = tag.get_uid();
        return uid ? answer(Bytes(uid->begin(), uid->end())) : fail(status::kWrongState);
    }
    default:
        return fail(status::kBadRequest);
    }
}

// [sub-command, operands]: 0 poll [n, mask], 1 write [start, n, data],
// 2 password [3], 3 destroy [PC and EPC (14), command (5), password (3)].
Reply ReaderDevice::epc_command(std::span<const uint8_t> data)
{
    if (!epc)
        return fail(status::kNoCard);
    if (data.empty())
        return fail(status::kBadRequest);
    switch (data[0]) {
    case 0: {
        if (!counted(data, 1))
            return fail(status::kBadRequest);
        // The mask starts behind the sub-command and its length byte. A tag that does not match
        // stays silent, which the host sees as kNoCard.
        const auto found = epc->poll(data.subspan(2));
        return found ? answer(*found) : fail(status::kNoCard);
    }
    case 1:
        if (!counted(data, 2))
            return fail(status::kBadRequest);
        return epc->write(data[1], data.subspan(3)) ? Reply{} : fail(status::kBadRequest);
    case 2:
        // A destroyed tag takes no new password.
        if (data.size() != 4 || epc->destroyed)
            return fail(status::kBadRequest);
        std::copy_n(data.begin() + 1, 3, epc->password.begin());
        return {};
    case 3:
        if (data.size() != 23)
            return fail(status::kBadRequest);
        // The 23 bytes are 1 + 14 + 5 + 3. The tag is given the PC and EPC at 1 to 14 and the
        // password at 20 to 22; the command bytes at 15 to 19 are not checked. Any refusal is
        // reported as a bad password.
        return epc->destroy(data.subspan(1, 14), data.subspan(20, 3)) ? Reply{}
                                                                      : fail(status::kBadPassword);
    default:
        return fail(status::kBadRequest);
    }
}

// [mode (0 encrypt, 1 decrypt), 8 bytes] with the reader's DES key.
Reply ReaderDevice::des_command(std::span<const uint8_t> data)
{
    // Exactly one block per command: the mode and 8 bytes. Nothing is carried from one call to the
    // next, so equal input under the same key gives equal output.
    if (data.size() != 9 || data[0] > 1)
        return fail(status::kBadRequest);
    des_ctx context;
    des_set_key(&context, des_key.data());
    Bytes out(8);
    if (data[0] == 0)
        des_encrypt(&context, 8, out.data(), data.data() + 1);
    else
        des_decrypt(&context, 8, out.data(), data.data() + 1);
    return answer(out);
}

}  // namespace tagsim
