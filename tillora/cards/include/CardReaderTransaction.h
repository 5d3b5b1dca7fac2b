#pragma once
#include <QString>
#include <cstdint>
#include <functional>

namespace tillora {

// The reader's secrets, from the front desk's settings: the sector key (key A
// of sector 2, 12 hexadecimal digits) and the reader access password (at most 15 bytes).
struct CardReaderSecrets {
    QString sectorKey;
    QString accessPassword;
};

// One card reader transaction on the member card: opens the port, unlocks the
// reader with the access password, loads the sector key as key A of sector 2,
// selects the card present (its serial goes to cardSerial, 0 when none answers)
// and authenticates sector 2; then blockAccess works on the card through the
// port handle. A failure at any step returns -1 at once: once the port is
// open it is closed, and once the reader is unlocked the card is halted and the
// reader locked again first. Only a transaction that succeeds beeps (when
// asked). A key that is not 12 hexadecimal digits or a password longer than 15
// bytes fails before the port is opened.
// Every call of the card reader library in the program goes through here, and
// transactions run one at a time whatever thread starts them (the library's
// state is shared by the whole process): one started while another runs waits
// for it.
int RunCardReaderTransaction(const CardReaderSecrets &secrets, int portIndex, int baud, bool beep, std::uint32_t &cardSerial,
                             const std::function<std::int16_t(std::int32_t handle)> &blockAccess);

} // namespace tillora
