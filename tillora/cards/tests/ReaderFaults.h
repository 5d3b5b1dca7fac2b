#pragma once
#include "SimulatedCardReader.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tillora {

class TDMod;

// Faults on the card reader's line, for the windows that read or write cards.
// Each case needs a SimulatedCardReader of its own (an unplugged reader stays
// gone); one made inside the case takes over the port of the fixture's reader
// for as long as it lives.
struct ReaderFault {
    const char *name;
    // Puts the fault on the reply to `command` (or unplugs the reader).
    std::function<void(tagsim::Simulator &, std::uint8_t command)> inject;
};

inline constexpr std::uint8_t kSelectCommand = 0x43;
inline constexpr std::uint8_t kReadCommand = 0x46;

// Silence, the line quiet or cut in the middle of the reply, the reader
// unplugged, noise in place of the reply, an overlong and a short reply.
const std::vector<ReaderFault> &readerFaults();

// One case's reader: a member card in the field (carrying `cardNo` in block 9
// unless it is empty) and `fault` put on the reply to `command`.
std::unique_ptr<SimulatedCardReader> readerWithFault(const ReaderFault &fault, std::uint8_t command,
                                                     const QString &cardNo = {});

// What the front desk has written about cards, bills and operators, as one
// text: counts and sums that any write would change.
QString frontDeskWrites(TDMod &dm);

} // namespace tillora
