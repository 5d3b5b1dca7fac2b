// The reader's vicinity side: I-CODE tags through command 0x10 with time-slot
// replies, ISO 15693 tags through command 0x20, and the field mode (0x1A).
//
// An ISO 15693 reply carries the reader's two status bytes (vicinity::kNoTag,
// vicinity::kCollision), then the tag's flags byte (bit 0: error) and either
// its error code or its data. Inventories in sixteen slots put one record per
// answering slot; a slot where tags collided leaves the two bytes 0, 0x02.
#include "tagsim/reader_device.h"

#include "reply_helpers.h"

#include <algorithm>
#include <functional>

namespace tagsim {

namespace {

// Bits 0x10 and 0x20 are read in two senses: reached() takes them as selected and addressed, while
// the inventory subcommands take them as AFI given and one slot.
constexpr uint8_t kFlagInventory = 0x04;
constexpr uint8_t kFlagSelect = 0x10;   // in an inventory: AFI given
constexpr uint8_t kFlagAddress = 0x20;  // in an inventory: one slot
constexpr uint8_t kFlagOption = 0x40;
constexpr uint8_t kManufacturer = 0x04;
constexpr std::size_t kUidSize = 8;

Bytes no_tag() { return {vicinity::kNoTag, 0}; }
Bytes collision() { return {0, vicinity::kCollision}; }
Bytes tag_error(uint8_t code) { return {0, 0, 1, code}; }

// The payload is dropped unless the code is kOk, so callers may hand over whatever a failed read
// left in their buffer.
Bytes tag_answer(uint8_t code, const Bytes &payload = {})
{
    if (code != VicinityTag::kOk)
        return tag_error(code);
    Bytes reply = {0, 0, 0};
    reply.insert(reply.end(), payload.begin(), payload.end());
    return reply;
}

// Slot of a tag in a sixteen-slot inventory: the low nibble of its UID.
int inventory_slot(const VicinityTag &tag)
{
    return tag.uid()[0] & 0x0F;
}

// An I-CODE tag's slot among `slots` (a power of two).
unsigned icode_slot(const IcodeTag &tag, unsigned slots)
{
    // With a power of two this keeps the low bits of the first serial byte: 0x2D falls in slot 13
    // of 16 and in slot 45 of 256, and with one slot everything lands in slot 0.
    return tag.serial()[0] % slots;
}

// Answers of the tags in each of 16 slots, or the one slot's answer.
Bytes inventory_reply(const std::vector<VicinityTag *> &tags, bool one_slot,
                      const std::function<Bytes(VicinityTag &)> &record)
{
    // Without tags even a sixteen-slot inventory answers the no-tag bytes; once some tag answers,
    // empty slots add nothing, so a record's position does not give its slot number.
    if (tags.empty())
        return no_tag();
    if (one_slot)
        return tags.size() == 1 ? record(*tags.front()) : collision();
    Bytes reply;
    // Records come in slot order, not in tag order. First UID bytes 0x25, 0x13 and 0x35 give the
    // record of the tag in slot 3, then 0, 0x02 for the two that meet in slot 5.
    for (int slot = 0; slot < 16; ++slot) {
        std::vector<VicinityTag *> in_slot;
        for (VicinityTag *tag : tags)
            if (inventory_slot(*tag) == slot)
                in_slot.push_back(tag);
        if (in_slot.size() == 1) {
            const Bytes r = record(*in_slot.front());
            reply.insert(reply.end(), r.begin(), r.end());
        } else if (in_slot.size() > 1) {
            const Bytes c = collision();
            reply.insert(reply.end(), c.begin(), c.end());
        }
    }
    return reply;
}

}  // namespace

// The field mode is handled first because it has a fixed two-byte form of its own; of the rest,
// 0x10 goes to the I-CODE side and every other command to the ISO 15693 side.
Reply ReaderDevice::vicinity_command(uint8_t command, std::span<const uint8_t> data)
{
    if (command == 0x1A) {
        if (data.size() != 2 || data[0] != 1)
            return fail(status::kBadRequest);
        icode.field_mode = data[1];
        return {};
    }
    // Both handlers read data[0] as their subcommand; icode_command() does so without a size check
    // of its own, so empty data has to be turned away here.
    if (data.empty())
        return fail(status::kBadRequest);
    return command == 0x10 ? icode_command(data) : iso15693_command(data);
}

// Subcommand 6 stores a slot count that 7, 8 and 9 then use, so those follow the latest inventory,
// whereas 5 brings its own. A quiet tag is left out by all of these except 6 with bit 0 set.
Reply ReaderDevice::icode_command(std::span<const uint8_t> data)
{
    const uint8_t sub = data[0];
    const auto args = data.subspan(1);
    // Time-slot index in bits 5 to 7: 1, 4, 8, ..., 256 slots.
    auto slots_of = [](uint8_t slot_byte) {
        // The low five bits do not count here: 0x41 has index 2 and gives 1 << 3 = 8 slots, index
        // 7 gives 256. Index 0 is set apart since the shift alone would make it 2.
        const unsigned index = slot_byte >> 5;
        return index == 0 ? 1u : 1u << (index + 1);
    };
    auto blocks_ok = [](uint8_t first, uint8_t count) {
        return count >= 1 && first + count <= IcodeTag::kBlocks;
    };
    // For each of `slots` slots, the tags that answer in it.
    auto by_slot = [this](unsigned slots, bool include_quiet) {
        // The table holds pointers into icode_tags, so it is only good while that container keeps
        // its elements in place. Quiet flags are looked at when the table is built; changing them
        // later does not alter it.
        std::vector<std::vector<IcodeTag *>> table(slots);
        for (IcodeTag &tag : icode_tags)
            if (include_quiet || !tag.quiet)
                table[icode_slot(tag, slots)].push_back(&tag);
        return table;
    };
    // Per slot: a status byte (0 one tag, 1 none, 2 collision) and the blocks.
    auto read_slots = [&](unsigned slots, uint8_t first, uint8_t count) {
        Bytes reply;
        for (const auto &tags : by_slot(slots, false)) {
            reply.push_back(tags.size() == 1 ? 0 : tags.empty() ? 1 : 2);
            // Empty and collided slots are filled up with zeroed blocks, so each slot takes the
            // same number of bytes and the host can find slot n by multiplication.
            for (int b = first; b < first + count; ++b)
                for (uint8_t byte : tags.size() == 1 ? tags[0]->blocks[b] : IcodeTag::TagBlock{})
                    reply.push_back(byte);
        }
        return answer(reply);
    };

    switch (sub) {
    case 1:
        if (args.size() != 2)
            return fail(status::kBadRequest);
        icode.config[args[0]] = args[1];
        return answer({0});
    case 2:
        return answer({0x11, icode.config[2], icode.port});
    case 3:
        if (args.size() != 1)
            return fail(status::kBadRequest);
        icode.port = args[0];
        return answer({icode.port});
    case 4:
        return answer({icode.port});
    case 5:
        if (args.size() != 3 || !(args[0] & 1) || !blocks_ok(args[1], args[2]))
            return fail(status::kBadRequest);
        return read_slots(slots_of(args[0]), args[1], args[2]);
    case 6: {
        if (args.size() != 1)
            return fail(status::kBadRequest);
        icode.slots = slots_of(args[0]);
        Bytes reply;
        for (const auto &tags : by_slot(icode.slots, (args[0] & 1) != 0)) {
            // An empty slot sends a serial of zeros and a collided one a serial of 0xFF bytes,
            // which keeps the slots equally long.
            IcodeTag::Serial serial{};
            if (tags.size() == 1)
                serial = tags[0]->serial();
            else if (tags.size() > 1)
                serial.fill(0xFF);
            reply.insert(reply.end(), serial.begin(), serial.end());
        }
        return answer(reply);
    }
    case 7:
        if (args.size() != 2 || !blocks_ok(args[0], args[1]))
            return fail(status::kBadRequest);
        return read_slots(icode.slots, args[0], args[1]);
    case 8: {  // flags, block, 4 bytes, one mask byte per eight slots (none: every slot)
        const std::size_t mask_bytes = icode.slots >= 256 ? 0 : (icode.slots + 7) / 8;
        if (args.size() != 6 + mask_bytes)
            return fail(status::kBadRequest);
        const uint8_t block = args[1];
        Bytes reply;
        const auto table = by_slot(icode.slots, false);
        for (unsigned slot = 0; slot < table.size(); ++slot) {
            // Slot 10 is bit 2 of args[7]. The test for no mask comes first, as args then has no
            // element 6.
            const bool chosen = mask_bytes == 0 || ((args[6 + slot / 8] >> (slot % 8)) & 1);
            const auto &tags = table[slot];
            if (!chosen || tags.empty()) {
                reply.push_back(1);
            } else if (tags.size() > 1) {
                reply.push_back(2);
            } else if (block < IcodeTag::kFirstWritable || block >= IcodeTag::kBlocks) {
                reply.push_back(3);
            } else {
                std::copy_n(args.begin() + 2, 4, tags[0]->blocks[block].begin());
                reply.push_back(0);
            }
        }
        return answer(reply);
    }
    case 9: {  // block, 4 bytes: tags whose block holds them fall quiet
        if (args.size() != 5 || args[0] >= IcodeTag::kBlocks)
            return fail(status::kBadRequest);
        Bytes reply;
        // Tags that share a slot are compared one by one, so several can fall quiet at once and
        // the slot still answers a single 0.
        for (const auto &tags : by_slot(icode.slots, false)) {
            bool halted = false;
            for (IcodeTag *tag : tags)
                if (std::equal(args.begin() + 1, args.end(), tag->blocks[args[0]].begin()))
                    tag->quiet = halted = true;
            reply.push_back(halted ? 0 : 1);
        }
        return answer(reply);
    }
    case 0x0A:
        for (IcodeTag &tag : icode_tags)
            tag.quiet = false;
        return answer({0});
    case 0x0B:
        return answer({static_cast<uint8_t>(std::count_if(
            icode_tags.begin(), icode_tags.end(),
            [](const IcodeTag &tag) { return tag.eas && !tag.quiet; }))});
    default:
        return fail(status::kBadRequest);
    }
}

// Each subcommand first checks the exact length of args, then passes an action to on_one() or a
// record builder to inventory_reply(); 0x12 picks its tags itself. Where a layout has a UID field,
// it must be present even when the address flag is off and the field is ignored.
Reply ReaderDevice::iso15693_command(std::span<const uint8_t> data)
{
    if (data.size() < 2)
        return fail(status::kBadRequest);
    const uint8_t sub = data[0];
    const uint8_t flags = data[1];
    const auto args = data.subspan(2);
    const bool option = flags & kFlagOption;

    // The tags a command reaches: the addressed one, the selected one, or
    // every tag that is not quiet.
    auto reached = [&](std::span<const uint8_t> uid) {
        // The address flag wins over the select flag. A quiet tag is reached only by address,
        // since it is neither selected nor part of the default set.
        std::vector<VicinityTag *> tags;
        for (VicinityTag &tag : vicinity_tags) {
            const bool match =
                (flags & kFlagAddress)
                    ? std::equal(uid.begin(), uid.end(), tag.uid().begin())
                    : (flags & kFlagSelect) ? tag.state == VicinityTag::State::Selected
                                            : tag.state != VicinityTag::State::Quiet;
            if (match)
                tags.push_back(&tag);
        }
        return tags;
    };
    // Runs `action` on the one tag reached, or answers no tag / collision.
    auto on_one = [&](std::span<const uint8_t> uid,
                      const std::function<Bytes(VicinityTag &)> &action) {
        // The action runs before on_one() returns, so lambdas may capture the caller's locals by
        // reference. Its bytes are sent as they are and must start with the two status bytes.
        const auto tags = reached(uid);
        if (tags.empty())
            return answer(no_tag());
        if (tags.size() > 1)
            return answer(collision());
        return answer(action(*tags.front()));
    };
    auto sized = [&](std::size_t size) { return args.size() == size; };
    // The tags an inventory reaches: not quiet, and of the AFI when one is given.
    auto inventory_tags = [&](uint8_t afi) {
        std::vector<VicinityTag *> tags;
        // Here kFlagSelect means that an AFI was given. AFI 0 still matches every family; 0x30
        // matches only tags that hold exactly 0x30.
        for (VicinityTag &tag : vicinity_tags)
            if (tag.state != VicinityTag::State::Quiet &&
                (!(flags & kFlagSelect) || afi == 0 || tag.afi == afi))
                tags.push_back(&tag);
        return tags;
    };
    auto uid_at = [&](std::size_t at) { return args.subspan(at, kUidSize); };

    switch (sub) {
    case 0x00: {  // AFI, mask length
        if (!sized(2) || !(flags & kFlagInventory) || args[1] != 0)
            return fail(status::kBadRequest);
        const auto record = [](VicinityTag &tag) {
            Bytes bytes(4 + kUidSize, 0);
            bytes[3] = tag.dsfid;
            std::copy(tag.uid().begin(), tag.uid().end(), bytes.begin() + 4);
            return bytes;
        };
        return answer(inventory_reply(inventory_tags(args[0]), flags & kFlagAddress, record));
    }
    case 0x01:
        if (!sized(kUidSize) || !(flags & kFlagAddress))
            return fail(status::kBadRequest);
        return on_one(uid_at(0), [this](VicinityTag &chosen) {
            // The loop also clears the chosen tag if it was selected already, so its new state is
            // set afterwards. It runs only once a tag was found: an unknown UID leaves the earlier
            // selection in place.
            for (VicinityTag &tag : vicinity_tags)
                if (tag.state == VicinityTag::State::Selected)
                    tag.state = VicinityTag::State::Ready;
            chosen.state = VicinityTag::State::Selected;
            return tag_answer(VicinityTag::kOk);
        });
    case 0x02:
        if (!sized(kUidSize))
            return fail(status::kBadRequest);
        return on_one(uid_at(0), [](VicinityTag &tag) {
            tag.state = VicinityTag::State::Ready;
            return tag_answer(VicinityTag::kOk);
        });
    case 0x03:  // the tag falls quiet without answering
        if (!sized(kUidSize) || !(flags & kFlagAddress))
            return fail(status::kBadRequest);
        return on_one(uid_at(0), [](VicinityTag &tag) {
            tag.state = VicinityTag::State::Quiet;
            return Bytes{0, 0};
        });
    case 0x04:
        if (!sized(kUidSize))
            return fail(status::kBadRequest);
        return on_one(uid_at(0), [](VicinityTag &tag) {
            Bytes reply = {0, 0};
            const Bytes info = tag.system_info();
            reply.insert(reply.end(), info.begin(), info.end());
            return reply;
        });
    case 0x05:
    case 0x0B:  // first, count, UID
        if (!sized(2 + kUidSize))
            return fail(status::kBadRequest);
        return on_one(uid_at(2), [&](VicinityTag &tag) {
            Bytes out;
            const uint8_t code = sub == 0x05 ? tag.read(args[0], args[1], option, out)
                                             : tag.security(args[0], args[1], out);
            return tag_answer(code, out);
        });
    case 0x06:  // first, count, UID, count blocks
        // The first test keeps args[1] from being read when it is absent. A count of 2 needs 2 + 8
        // + 8 = 18 bytes.
        if (args.size() < 2 || !sized(2 + kUidSize + 4u * args[1]))
            return fail(status::kBadRequest);
        return on_one(uid_at(2), [&](VicinityTag &tag) {
            return tag_answer(tag.write(args[0], args.subspan(2 + kUidSize)));
        });
    case 0x07:
    case 0x08:
    case 0x09:  // value, UID
        if (!sized(1 + kUidSize))
            return fail(status::kBadRequest);
        return on_one(uid_at(1), [&](VicinityTag &tag) {
            const uint8_t value = args[0];
            return tag_answer(sub == 0x07   ? tag.lock(value)
                              : sub == 0x08 ? tag.write_afi(value)
                                            : tag.write_dsfid(value));
        });
    case 0x0A:
    case 0x0E:  // UID
        if (!sized(kUidSize))
            return fail(status::kBadRequest);
        return on_one(uid_at(0), [&](VicinityTag &tag) {
            return tag_answer(sub == 0x0A ? tag.lock_dsfid() : tag.lock_afi());
        });
    case 0x0C:
    case 0x0D: {  // manufacturer, AFI, mask length, first, count
        if (!sized(5) || args[0] != kManufacturer || args[2] != 0 || !(flags & kFlagInventory))
            return fail(status::kBadRequest);
        const uint8_t first = args[3];
        const uint8_t count = args[4];
        const auto record = [&](VicinityTag &tag) {
            Bytes out;
            // With the option flag the UID goes ahead of the blocks, which relies on read()
            // appending to out.
            if (option)
                out.assign(tag.uid().begin(), tag.uid().end());
            // tag_answer() takes out by reference, so it sees what read() put there although both
            // are arguments of one call; a copy might be made before the read. An error drops the
            // UID as well.
            return tag_answer(tag.read(first, count, false, out), out);
        };
        return answer(inventory_reply(inventory_tags(args[1]), flags & kFlagAddress, record));
    }
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13: {  // manufacturer
        if (!sized(1) || args[0] != kManufacturer)
            return fail(status::kBadRequest);
        if (sub == 0x12) {
            // Collisions are judged among the tags whose EAS is on: if three are reached and one
            // has it on, that one answers.
            std::vector<VicinityTag *> tags;
            for (VicinityTag *tag : reached({}))
                if (tag->eas())
                    tags.push_back(tag);
            if (tags.size() != 1)
                return answer(tags.empty() ? no_tag() : collision());
            return answer(tag_answer(VicinityTag::kOk, Bytes(VicinityTag::kEasSequence.begin(),
                                                             VicinityTag::kEasSequence.end())));
        }
        return on_one({}, [&](VicinityTag &tag) {
            return tag_answer(sub == 0x13 ? tag.lock_eas() : tag.set_eas(sub == 0x10));
        });
    }
    case 0x14:  // first, UID, 8 bytes
        if (!sized(1 + kUidSize + 8))
            return fail(status::kBadRequest);
        return on_one(uid_at(1), [&](VicinityTag &tag) {
            // The eight bytes fill an even block and the odd one after it, so 4 writes blocks 4
            // and 5, and 5 is refused.
            if (args[0] % 2 != 0)
                return tag_error(VicinityTag::kBlockUnavailable);
            return tag_answer(tag.write(args[0], args.subspan(1 + kUidSize)));
        });
    case 0x15:  // block, UID
        if (!sized(1 + kUidSize))
            return fail(status::kBadRequest);
        return on_one(uid_at(1), [&](VicinityTag &tag) {
            // Clearing the low bit turns either block of a pair into the even one: 7 becomes 6,
            // and 6 and 7 are locked.
            const int block = args[0] & ~1;
            if (block + 1 >= VicinityTag::kBlocks)
                return tag_error(VicinityTag::kBlockUnavailable);
            // Both blocks are tested before either is locked, so a refusal here never leaves half
            // a pair newly locked.
            if (tag.block_locked(block) || tag.block_locked(block + 1))
                return tag_error(VicinityTag::kAlreadyLocked);
            tag.lock(block);
            return tag_answer(tag.lock(block + 1));
        });
    default:
        return fail(status::kBadRequest);
    }
}

}  // namespace tagsim
