#pragma once
#include "CardNumber.h"
#include "FrontDeskFixture.h"
#include "SimulatedCardReader.h"
#include <QByteArray>

namespace tillora {

// A front desk whose reader settings match the simulated reader on COM3; the
// routines are called the way the forms call them, with the data module's reader values.
class CardNumberTest : public FrontDeskFixture {
protected:
    static constexpr std::uint32_t kUntouchedSerial = 0xDEADBEEF;
    inline static const QString kUntouchedNumber = QStringLiteral("untouched");

    void SetUp() override
    {
        FrontDeskFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useSettings(SimulatedCardReader::kSectorKey, SimulatedCardReader::kAccessPassword);
    }

    // Reopens the data module on these credentials.
    void useSettings(const QString &sectorKey, const QString &accessPassword)
    {
        SimulatedCardReader::writeCredentials(baseDir(), sectorKey, accessPassword);
        dm.reset();
        reader.configure(openDataModule());
    }

    int read(bool beep = true)
    {
        return ReadCardNo(secrets(), dm->ReaderType(), dm->ReaderPortIndex(), dm->ReaderBaud(), beep, cardNo, serial);
    }
    int write(const QString &number, bool beep = true)
    {
        return WriteCardNo(secrets(), dm->ReaderType(), dm->ReaderPortIndex(), dm->ReaderBaud(), beep, number,
                           serial);
    }
    // The reader secrets of the data module's settings, as the forms pass them.
    CardReaderSecrets secrets() const { return {dm->Settings().sectorKey, dm->Settings().readerAccessPassword}; }

    // 16 bytes from hex digits (blanks allowed).
    static tagsim::Block blockOf(const char *hex)
    {
        const QByteArray bytes = QByteArray::fromHex(hex);
        tagsim::Block block{};
        EXPECT_EQ(bytes.size(), 16) << hex;
        std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), 16), block.begin());
        return block;
    }

    SimulatedCardReader reader;
    QString cardNo = kUntouchedNumber;
    std::uint32_t serial = kUntouchedSerial;
};

} // namespace tillora
