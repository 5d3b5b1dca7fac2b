// What the card number routines store in block 9 and read back from it.
#include "CardNumberFixture.h"

namespace tillora {

namespace {

// Block 9 belongs to sector 2, counting four blocks to a sector (9 / 4 = 2), so blocks 8 and 10
// share its sector and its key.
constexpr int kCardNoBlock = 9;

// The number handed to write, the 16 bytes expected on the card, and what a later read returns,
// which differs from the number when that is longer than six characters.
struct WriteCase {
    const char *number;
    const char *block;
    const char *readBack;
};

// Six bytes hold the number, filled up with 00, and the other ten are 01. "1234567" loses its 7
// and reads back as "123456", while "123" gets three zero bytes that the read drops again.
const WriteCase kWriteCases[] = {
    {"000123", "30 30 30 31 32 33 01 01 01 01 01 01 01 01 01 01", "000123"},
    {"987654", "39 38 37 36 35 34 01 01 01 01 01 01 01 01 01 01", "987654"},
    {"123", "31 32 33 00 00 00 01 01 01 01 01 01 01 01 01 01", "123"},
    {"12345", "31 32 33 34 35 00 01 01 01 01 01 01 01 01 01 01", "12345"},
    {"1234567", "31 32 33 34 35 36 01 01 01 01 01 01 01 01 01 01", "123456"},
    {"", "00 00 00 00 00 00 01 01 01 01 01 01 01 01 01 01", ""},
};

struct ReadCase {
    const char *block;
    const char *number;
};

// These blocks are put on the card directly, which covers contents that write does not produce. In
// "30 30 30 31 00 36" the zero ends the number at "0001" and the 36 behind it is ignored.
const ReadCase kReadCases[] = {
    {"31 32 33 34 35 36 01 01 01 01 01 01 01 01 01 01", "123456"},
    {"00 32 33 34 35 36 01 01 01 01 01 01 01 01 01 01", ""},
    {"00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", ""},
    {"30 30 30 31 00 36 01 01 01 01 01 01 01 01 01 01", "0001"},
    {"31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36", "123456"},
    {"41 42 43 31 32 33 00 00 00 00 00 00 00 00 00 00", "ABC123"},
};

} // namespace

TEST_F(CardNumberTest, WrittenNumberFillsBlock9AndReadsBack)
{
    for (const WriteCase &c : kWriteCases) {
        SCOPED_TRACE(c.number);
        reader.presentCard();
        const tagsim::Block before8 = reader.cardBlock(8);
        const tagsim::Block before10 = reader.cardBlock(10);

        ASSERT_EQ(write(QString::fromLatin1(c.number)), 0);
        EXPECT_EQ(serial, SimulatedCardReader::kCardSerial);
        EXPECT_EQ(reader.cardBlock(kCardNoBlock), blockOf(c.block));
        EXPECT_EQ(reader.cardBlock(8), before8);
        EXPECT_EQ(reader.cardBlock(10), before10);

        // Without this reset the serial left by the write would satisfy the check after the read.
        serial = kUntouchedSerial;
        ASSERT_EQ(read(), 0);
        EXPECT_EQ(cardNo, QString::fromLatin1(c.readBack));
        EXPECT_EQ(serial, SimulatedCardReader::kCardSerial);
        reader.frames();
    }
}

TEST_F(CardNumberTest, NumberEndsAtFirstZeroByteWithinSixBytes)
{
    reader.presentCard(0x01020304);
    for (const ReadCase &c : kReadCases) {
        SCOPED_TRACE(c.block);
        reader.setCardBlock(kCardNoBlock, blockOf(c.block));
        // An empty number is a valid result here, so the sentinel shows that the read stored it.
        cardNo = kUntouchedNumber;
        ASSERT_EQ(read(), 0);
        EXPECT_EQ(cardNo, QString::fromLatin1(c.number));
        EXPECT_EQ(serial, 0x01020304u);
    }
}

TEST_F(CardNumberTest, NumberWithCharactersBeyondAsciiIsRefusedBeforeThePortOpens)
{
    reader.presentCard();
    const tagsim::Block before = reader.cardBlock(kCardNoBlock);
    // The first number has its foreign character in the sixth place, the last one that is stored.
    for (const QString &number : {QStringLiteral("00012é"), QStringLiteral("会员卡00")}) {
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(write(number), -1);
        EXPECT_EQ(serial, kUntouchedSerial);
        EXPECT_EQ(reader.commands(), "");
        EXPECT_EQ(reader.cardBlock(kCardNoBlock), before);
    }
    // Only the first six characters are stored, so what follows them does not matter.
    EXPECT_EQ(write(QStringLiteral("000123会员")), 0);
    EXPECT_EQ(reader.cardBlock(kCardNoBlock), blockOf("30 30 30 31 32 33 01 01 01 01 01 01 01 01 01 01"));
}

} // namespace tillora
