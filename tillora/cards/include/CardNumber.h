#pragma once
#include <QString>
#include <cstdint>

#include "CardReaderTransaction.h"

namespace tillora {

// The member card number on the card (sector 2, block 9, key A): the front
// desk's only access to the card reader. Each call opens the port, works on the
// card present and closes the port. The callers pass the sector key and the
// reader access password from the front desk's settings. Results: 0 or -1.

// Reader type 0 reads through ReadRFCardNo; any other type returns -1 at once,
// leaving both outputs untouched.
int ReadCardNo(const CardReaderSecrets &secrets, int readerType, int portIndex, int baud, bool beep, QString &cardNo, std::uint32_t &cardSerial);
int ReadRFCardNo(const CardReaderSecrets &secrets, int portIndex, int baud, bool beep, QString &cardNo, std::uint32_t &cardSerial);

// Reader type 0 writes through WriteRFCardNo; any other type returns -1 at once.
int WriteCardNo(const CardReaderSecrets &secrets, int readerType, int portIndex, int baud, bool beep, const QString &cardNo,
                std::uint32_t &cardSerial);
int WriteRFCardNo(const CardReaderSecrets &secrets, int portIndex, int baud, bool beep, const QString &cardNo, std::uint32_t &cardSerial);

} // namespace tillora
