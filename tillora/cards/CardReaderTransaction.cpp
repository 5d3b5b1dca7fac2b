#include "CardReaderTransaction.h"
#include "tagrw32.h"
#include <QByteArray>
#include <array>
#include <cstring>
#include <mutex>

namespace tillora {

namespace {

constexpr unsigned char kKeyModeA = 0;
constexpr unsigned char kCardSector = 2;
constexpr unsigned char kSelectAllCards = 1; // wakes halted cards as well
constexpr std::uint16_t kBeepMs = 10;
constexpr int kKeyDigits = 12;
constexpr int kPasswordLength = 15;

// The key text and the password as the library takes them, each 0-terminated;
// the password is padded with 0x00 to its 15 bytes.
struct ReaderBuffers {
    std::array<char, kKeyDigits + 1> key{};
    std::array<unsigned char, kPasswordLength + 1> password{};
};

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool loadReaderSecrets(const CardReaderSecrets &settings, ReaderBuffers &secrets)
{
    if (settings.sectorKey.size() != kKeyDigits)
        return false;
    for (int i = 0; i < kKeyDigits; ++i) {
        if (!isHexDigit(settings.sectorKey[i]))
            return false;
        secrets.key[i] = static_cast<char>(settings.sectorKey[i].unicode());
    }
    const QByteArray password = settings.accessPassword.toUtf8();
    if (password.size() > kPasswordLength)
        return false;
    std::memcpy(secrets.password.data(), password.constData(), password.size());
    return true;
}

// The reader library keeps process-wide state and takes no lock: every reader
// call of the program runs inside a transaction here, one transaction at a time.
std::mutex &readerOwner()
{
    static std::mutex owner;
    return owner;
}

} // namespace

int RunCardReaderTransaction(const CardReaderSecrets &readerSecrets, int portIndex, int baud, bool beep, std::uint32_t &cardSerial,
                             const std::function<std::int16_t(std::int32_t handle)> &blockAccess)
{
    ReaderBuffers secrets;
    if (!loadReaderSecrets(readerSecrets, secrets))
        return -1;
    std::uint32_t serial = 0;

    const std::lock_guard<std::mutex> oneAtATime(readerOwner());
    const std::int32_t handle = rf_init(static_cast<std::int16_t>(portIndex), static_cast<std::uint32_t>(baud));
    if (handle <= 0)
        return -1;
    if (open_dev(handle, secrets.password.data()) != RF_OK) {
        rf_exit(handle);
        return -1;
    }
    // From here on a failure halts the card, locks the reader again and closes
    // the port: an unlocked reader would serve any program.
    const auto fail = [handle, &secrets] {
        rf_halt(handle);
        close_dev(handle, secrets.password.data());
        rf_exit(handle);
        return -1;
    };
    if (rf_load_key_hex(handle, kKeyModeA, kCardSector, secrets.key.data()) != RF_OK)
        return fail();
    const std::int16_t selected = rf_card(handle, kSelectAllCards, &serial);
    cardSerial = serial;
    if (selected != RF_OK)
        return fail();
    if (rf_authentication(handle, kKeyModeA, kCardSector) != RF_OK)
        return fail();
    if (blockAccess(handle) != RF_OK)
        return fail();

    if (beep)
        rf_beep(handle, kBeepMs);
    rf_halt(handle);
    close_dev(handle, secrets.password.data());
    rf_exit(handle);
    return 0;
}

} // namespace tillora
