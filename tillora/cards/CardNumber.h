#pragma once
#include <QString>
#include <cstdint>

// The member card number on the card (sector 2, block 9, key A): the front
// desk's only access to the card reader. Each call opens the port, works on the
// card present and closes the port. The sector key and the reader access
// password come from the front desk's settings (DMod). Results: 0 or -1.

// Reader type 0 reads through ReadRFCardNo; any other type returns -1 at once,
// leaving both outputs untouched.
int ReadCardNo(int readerType, int portIndex, int baud, bool beep, QString &cardNo, std::uint32_t &cardSerial);
int ReadRFCardNo(int portIndex, int baud, bool beep, QString &cardNo, std::uint32_t &cardSerial);

// Reader type 0 writes through WriteRFCardNo; any other type returns -1 at once.
int WriteCardNo(int readerType, int portIndex, int baud, bool beep, const QString &cardNo,
                std::uint32_t &cardSerial);
int WriteRFCardNo(int portIndex, int baud, bool beep, const QString &cardNo, std::uint32_t &cardSerial);
