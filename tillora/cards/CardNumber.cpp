/*
 * Converts member card numbers to and from the 16-byte block on the card and moves that block
 * through the reader. The public calls check the reader type, then hand a single block read or
 * write to RunCardReaderTransaction, which opens the port, unlocks the sector and closes
 * everything again. Results are 0 or -1.
 */
#include "CardNumber.h"
#include "CardReaderTransaction.h"
#include "tagrw32.h"
#include <algorithm>
#include <array>

namespace tillora {

namespace {

// Block 9 holds the card number in bytes 0 to 5, then ten 0x01 bytes. A shorter
// number is followed by 0x00 bytes up to byte 5, which end it on reading.
constexpr unsigned char kCardNoBlock = 9;
constexpr int kCardNoLength = 6;
constexpr unsigned char kFiller = 0x01;

using CardBlock = std::array<unsigned char, 16>;

// False when one of the characters to be stored is not ASCII (one byte each).
bool cardNumberBlock(const QString &cardNo, CardBlock &block)
{
    // Fills the whole block first; the loop then overwrites bytes 0 to 5. "A12" becomes 'A', '1',
    // '2', three 0x00 bytes and the ten fillers.
    block.fill(kFiller);
    const int length = std::min<int>(cardNo.size(), kCardNoLength);
    for (int i = 0; i < kCardNoLength; ++i) {
        if (i >= length) {
            block[i] = 0x00;
            continue;
        }
        const char16_t c = cardNo[i].unicode();
        if (c > 0x7F)
            return false;
        block[i] = static_cast<unsigned char>(c);
    }
    return true;
}

QString cardNumberOf(const CardBlock &block)
{
    // The search stops after byte 5. A six-character number has no 0x00 to end it, and the fillers
    // must not be taken for part of it.
    const auto end = std::find(block.begin(), block.begin() + kCardNoLength, 0x00);
    return QString::fromLatin1(reinterpret_cast<const char *>(block.data()), end - block.begin());
}

} // namespace

int ReadCardNo(const CardReaderSecrets &secrets, int readerType, int portIndex, int baud, bool beep, QString &cardNo, std::uint32_t &cardSerial)
{
    if (readerType != 0)
        return -1;
    return ReadRFCardNo(secrets, portIndex, baud, beep, cardNo, cardSerial);
}

int ReadRFCardNo(const CardReaderSecrets &secrets, int portIndex, int baud, bool beep, QString &cardNo, std::uint32_t &cardSerial)
{
    CardBlock block{};
    const int result = RunCardReaderTransaction(secrets, portIndex, baud, beep, cardSerial, [&block](std::int32_t handle) {
        return rf_read(handle, kCardNoBlock, block.data());
    });
    // cardNo is assigned on success only, but cardSerial may already have been set when a later
    // step of the transaction failed.
    if (result != 0)
        return -1;
    cardNo = cardNumberOf(block);
    return 0;
}

int WriteCardNo(const CardReaderSecrets &secrets, int readerType, int portIndex, int baud, bool beep, const QString &cardNo,
                std::uint32_t &cardSerial)
{
    if (readerType != 0)
        return -1;
    return WriteRFCardNo(secrets, portIndex, baud, beep, cardNo, cardSerial);
}

int WriteRFCardNo(const CardReaderSecrets &secrets, int portIndex, int baud, bool beep, const QString &cardNo, std::uint32_t &cardSerial)
{
    CardBlock block;
    // A number that cannot be stored is refused before the port is opened, so the card and
    // cardSerial stay as they were.
    if (!cardNumberBlock(cardNo, block))
        return -1;
    return RunCardReaderTransaction(secrets, portIndex, baud, beep, cardSerial, [&block](std::int32_t handle) {
        return rf_write(handle, kCardNoBlock, block.data());
    });
}

} // namespace tillora
