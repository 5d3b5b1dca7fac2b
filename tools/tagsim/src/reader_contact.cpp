// The reader's contact slots: a security module in each of slots 0 to 3 and a
// contact CPU card. Reset answers the ATR; a block exchange carries
// [NAD, PCB, LEN, INF] and is answered with [NAD, PCB, length, response]; a
// transfer carries [n, r, n bytes] and is answered with the response APDU.
#include "tagsim/reader_device.h"

#include "reply_helpers.h"

namespace tagsim {

namespace {

enum class Action { Reset, Exchange, Off, Pps, Transfer };

struct ContactCommand {
    Action action;
    int slot;  // 0 to 3, or -1 for the CPU card
};

std::optional<ContactCommand> contact_command_of(uint8_t command)
{
    switch (command) {
    case 0x3C: return ContactCommand{Action::Reset, 0};
    case 0x3D: return ContactCommand{Action::Exchange, 0};
    case 0x3E: return ContactCommand{Action::Off, 0};
    case 0x5D: return ContactCommand{Action::Reset, -1};
    case 0x5E: return ContactCommand{Action::Exchange, -1};
    case 0x08: case 0x0A: case 0x0C: case 0x0E:
        return ContactCommand{Action::Reset, (command - 0x08) / 2};
    case 0x09: case 0x0B: case 0x0D: case 0x0F:
        return ContactCommand{Action::Exchange, (command - 0x09) / 2};
    case 0x10: case 0x11:
        return ContactCommand{Action::Pps, command - 0x10};
    case 0x20: case 0x22: case 0x24: case 0x26:
        return ContactCommand{Action::Transfer, (command - 0x20) / 2};
    default:
        return std::nullopt;
    }
}

}  // namespace

Reply ReaderDevice::contact_command(uint8_t command, std::span<const uint8_t> data)
{
    const auto which = contact_command_of(command);
    if (!which)
        return fail(status::kUnknownCommand);
    std::optional<ContactCard> &slot = which->slot < 0 ? cpu_card : sam_slots[which->slot];
    if (!slot)
        return fail(status::kNoCard);
    ContactCard &contact = *slot;

    switch (which->action) {
    case Action::Reset:
        if (data.size() != 1)
            return fail(status::kBadRequest);
        contact.powered = true;
        contact.baud = data[0];
        return answer(contact.atr);
    case Action::Off:
        contact.powered = false;
        return {};
    default:
        break;
    }
    if (!contact.powered)
        return fail(status::kNotPowered);

    switch (which->action) {
    case Action::Exchange: {
        if (!counted(data, 2))
            return fail(status::kBadRequest);
        const auto information = data.subspan(3);
        contact.commands.emplace_back(information.begin(), information.end());
        return counted_answer(data, 2, contact.respond(information));
    }
    case Action::Pps:
        if (data.size() != 2)
            return fail(status::kBadRequest);
        contact.pps = {data[0], data[1]};
        return {};
    case Action::Transfer: {
        if (data.size() < 2 || data.size() != 2u + data[0])
            return fail(status::kBadRequest);
        const auto command_apdu = data.subspan(2);
        contact.commands.emplace_back(command_apdu.begin(), command_apdu.end());
        return answer(contact.respond(command_apdu));
    }
    default:
        return fail(status::kUnknownCommand);
    }
}

}  // namespace tagsim
