// The reader commands each card number call sends, on success and on every
// failure: what is skipped, and that every call that unlocked the reader locks
// it again.
#include "CardNumberFixture.h"
#include "tagrw32.h"
#include <QTemporaryDir>
#include <functional>

namespace tillora {

namespace {

// Selects whether a row runs through read or write of the fixture.
enum class Call { Read, Write };

// One run of the sequence test. The arrange step prepares card and reader, commands is the full
// list in sending order, and serial names the value the caller's variable must hold afterwards:
// its sentinel, 0, or the serial of the card.
struct SequenceCase {
    const char *name;
    Call call;
    bool beep;
    std::function<void(SimulatedCardReader &)> arrange;
    int result;
    const char *commands;
    enum { Untouched, Zero, CardSerial } serial;
    bool lockedAfter;
};

void blankCard(SimulatedCardReader &reader)
{
    reader.presentCard();
}

void noCard(SimulatedCardReader &) {}

// The password held by the reader no longer matches the settings, so open_dev is refused. The
// reader was never unlocked, hence no halt or close_dev follows.
void otherPassword(SimulatedCardReader &reader)
{
    reader.presentCard();
    reader.setAccessPassword("another-passwd1");
}

// The card can still be found and selected, because its key first matters at authentication. The
// caller therefore gets the serial even though the call fails.
void otherSectorKey(SimulatedCardReader &reader)
{
    reader.presentCard(SimulatedCardReader::kCardSerial, "B0B1B2B3B4B5");
}

// Builds an arrange step that makes the simulator answer a command with a bad request status. An
// alsoRefused of 0 means no second command. The codes are captured by value because the returned
// function is kept in the case table and runs long after this call has ended.
std::function<void(SimulatedCardReader &)> refusing(std::uint8_t command, std::uint8_t alsoRefused = 0)
{
    return [command, alsoRefused](SimulatedCardReader &reader) {
        reader.presentCard();
        reader.simulator().override_reply(command, {tagsim::status::kBadRequest, {}});
        if (alsoRefused != 0)
            reader.simulator().override_reply(alsoRefused, {tagsim::status::kBadRequest, {}});
    };
}

// The serial column follows how far a call gets. Up to a failed load_key the caller's value
// stands, a failure from request to select leaves 0, and once select has succeeded the card's
// serial is reported even if a later step fails. After an accepted open_dev the list ends in halt
// and close_dev whatever went wrong, even when halt itself is refused. The beep comes after a
// successful read or write, so no failing row contains it.
const SequenceCase kSequenceCases[] = {
    {"read", Call::Read, true, blankCard, 0,
     "open_dev load_key request anticoll select authentication read beep halt close_dev",
     SequenceCase::CardSerial, true},
    {"read without beep", Call::Read, false, blankCard, 0,
     "open_dev load_key request anticoll select authentication read halt close_dev",
     SequenceCase::CardSerial, true},
    {"write", Call::Write, true, blankCard, 0,
     "open_dev load_key request anticoll select authentication write beep halt close_dev",
     SequenceCase::CardSerial, true},
    {"write without beep", Call::Write, false, blankCard, 0,
     "open_dev load_key request anticoll select authentication write halt close_dev",
     SequenceCase::CardSerial, true},
    {"reader refuses the access password", Call::Read, true, otherPassword, -1,
     "open_dev", SequenceCase::Untouched, true},
    {"reader refuses the access password on write", Call::Write, true, otherPassword, -1,
     "open_dev", SequenceCase::Untouched, true},
    {"key load fails", Call::Read, true, refusing(0x4C), -1,
     "open_dev load_key halt close_dev", SequenceCase::Untouched, true},
    {"key load and halt fail", Call::Read, true, refusing(0x4C, 0x45), -1,
     "open_dev load_key halt close_dev", SequenceCase::Untouched, true},
    {"no card on the reader", Call::Read, true, noCard, -1,
     "open_dev load_key request halt close_dev", SequenceCase::Zero, true},
    {"no card on the reader on write", Call::Write, true, noCard, -1,
     "open_dev load_key request halt close_dev", SequenceCase::Zero, true},
    {"selection fails", Call::Read, true, refusing(0x43), -1,
     "open_dev load_key request anticoll select halt close_dev", SequenceCase::Zero, true},
    {"card has another sector key", Call::Read, true, otherSectorKey, -1,
     "open_dev load_key request anticoll select authentication halt close_dev", SequenceCase::CardSerial, true},
    {"card has another sector key on write", Call::Write, true, otherSectorKey, -1,
     "open_dev load_key request anticoll select authentication halt close_dev", SequenceCase::CardSerial, true},
    {"block read fails", Call::Read, true, refusing(0x46), -1,
     "open_dev load_key request anticoll select authentication read halt close_dev", SequenceCase::CardSerial,
     true},
    {"block write fails", Call::Write, true, refusing(0x47), -1,
     "open_dev load_key request anticoll select authentication write halt close_dev", SequenceCase::CardSerial,
     true},
};

} // namespace

TEST_F(CardNumberTest, CommandSequenceOnSuccessAndOnEachFailure)
{
    for (const SequenceCase &c : kSequenceCases) {
        SCOPED_TRACE(c.name);
        // The rows share one simulated reader. Taking the card away and locking the device keeps a
        // row from inheriting state from the one before, and the rows without a card depend on it,
        // as their arrange step does nothing.
        reader.simulator().with_reader([](tagsim::ReaderDevice &device) {
            device.card.reset();
            device.locked = true;
        });
        // Undoes the password change of an earlier row. It has to run before arrange, which may
        // set another password for this row.
        reader.setAccessPassword(SimulatedCardReader::kAccessPassword.toLatin1());
        c.arrange(reader);
        cardNo = kUntouchedNumber;
        serial = kUntouchedSerial;

        const int result = c.call == Call::Read ? read(c.beep) : write("000123", c.beep);

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(reader.commands(), c.commands);
        // Turns the row's marker into a number. The sentinel differs from 0, so a call that leaves
        // the serial alone can be told from one that clears it.
        const std::uint32_t expectedSerial = c.serial == SequenceCase::Untouched ? kUntouchedSerial
                                             : c.serial == SequenceCase::Zero    ? 0u
                                                                                 : SimulatedCardReader::kCardSerial;
        EXPECT_EQ(serial, expectedSerial);
        // A failed read must not hand out a number, not even an empty one. A write has no number
        // output, so its rows are left out.
        if (c.call == Call::Read && c.result != 0) {
            EXPECT_EQ(cardNo, kUntouchedNumber);
        }
        // Locking and closing are separate duties: close_dev locks the reader, while the port has
        // to be released on this computer as well, even when open_dev was refused.
        EXPECT_EQ(reader.readerLocked(), c.lockedAfter);
        EXPECT_TRUE(reader.portFree()) << "the port was left open";
    }
}

TEST_F(CardNumberTest, FramesCarryTheSettingsAndTheCardLayout)
{
    reader.presentCard();
    ASSERT_EQ(write("000123"), 0);
    ASSERT_EQ(read(), 0);

    // The data of open_dev is the password followed by one check byte, the XOR of all its bytes.
    const QByteArray password = SimulatedCardReader::kAccessPassword.toLatin1();
    std::vector<std::uint8_t> passwordData(password.begin(), password.end());
    std::uint8_t check = 0;
    for (std::uint8_t b : passwordData)
        check ^= b;
    passwordData.push_back(check);
    const tagsim::Block written = blockOf("30 30 30 31 32 33 01 01 01 01 01 01 01 01 01 01");
    // The write command carries the block number and then the 16 bytes of the block, 17 bytes in
    // all.
    std::vector<std::uint8_t> writeData{9};
    writeData.insert(writeData.end(), written.begin(), written.end());

    const std::vector<tagsim::CommandFrame> frames = reader.frames();
    // Two calls of ten commands each. The loop below indexes up to frame 19, so a wrong count has
    // to stop the test here.
    ASSERT_EQ(frames.size(), 20u);
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call == 0 ? "write" : "read");
        // Frames 0 to 9 belong to the write and 10 to 19 to the read. Within a call the order is
        // open_dev, load_key, request, anticoll, select, authentication, read or write, beep,
        // halt, close_dev, so f[6] is the block access in both.
        const tagsim::CommandFrame *f = &frames[call * 10];
        EXPECT_EQ(f[0].data, passwordData);                                          // open_dev
        EXPECT_EQ(f[1].data[0], 0);                                                  // key A
        EXPECT_EQ(f[1].data[1], 2);                                                  // sector 2
        // The six key bytes stand at offsets 10 to 15 of the load_key data.
        EXPECT_EQ(std::vector<std::uint8_t>(f[1].data.begin() + 10, f[1].data.begin() + 16),
                  (std::vector<std::uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5})); // the sector key
        EXPECT_EQ(f[2].data, std::vector<std::uint8_t>{1});                          // every card, halted too
        EXPECT_EQ(f[5].data, (std::vector<std::uint8_t>{0, 2}));                     // authentication
        EXPECT_EQ(f[6].data, call == 0 ? writeData : std::vector<std::uint8_t>{9}); // block 9
        EXPECT_EQ(f[7].data, (std::vector<std::uint8_t>{10, 0}));                    // beep 10 ms
        // Locking takes the same password and check byte as unlocking.
        EXPECT_EQ(f[9].data, passwordData);                                          // close_dev
    }
}

TEST_F(CardNumberTest, PortThatCannotBeOpenedEndsTheCallAtOnce)
{
    reader.presentCard();
    const tagsim::Block before = reader.cardBlock(9);

    // Held by another program.
    const std::int32_t held = rf_init(static_cast<std::int16_t>(reader.portIndex()), SimulatedCardReader::kBaud);
    // The steps below beep on this handle and close it, so the test cannot go on without a valid
    // one.
    ASSERT_GT(held, 0);
    EXPECT_EQ(read(), -1);
    EXPECT_EQ(write("000123"), -1);
    EXPECT_EQ(reader.commands(), "");
    // A beep on the holder's handle still works after both failed calls. It is also the one
    // command that the later check of the command list expects.
    EXPECT_EQ(rf_beep(held, 10), RF_OK) << "the holder's port was disturbed";
    rf_exit(held);

    // Naming a device that does not exist.
    QTemporaryDir dir;
    // The variable is named by COM number, which is one above the port index. With the reader on
    // COM3 (index 2), the data module gets index 3 and the variable is TAGRW32_COM4.
    const QByteArray variable = "TAGRW32_COM" + QByteArray::number(reader.portIndex() + 2);
    qputenv(variable.constData(), dir.filePath("no-such-tty").toLocal8Bit());
    TDModTestAccess::setReaderPortIndex(*dm, reader.portIndex() + 1);
    EXPECT_EQ(read(), -1);
    EXPECT_EQ(write("000123"), -1);
    // The environment belongs to the whole process, so a variable left behind would redirect this
    // port in later tests.
    qunsetenv(variable.constData());

    EXPECT_EQ(reader.commands(), "beep");
    EXPECT_EQ(cardNo, kUntouchedNumber);
    EXPECT_EQ(serial, kUntouchedSerial);
    EXPECT_EQ(reader.cardBlock(9), before);
    EXPECT_TRUE(reader.readerLocked());
}

TEST_F(CardNumberTest, OtherReaderTypesFailWithoutTouchingTheReaderOrTheOutputs)
{
    reader.presentCard();
    const tagsim::Block before = reader.cardBlock(9);
    // Read and write take the type from the data module, so changing it there is enough to steer
    // both calls away from the simulated reader.
    for (int type : {1, 2, -1}) {
        SCOPED_TRACE(type);
        TDModTestAccess::setReaderType(*dm, type);
        EXPECT_EQ(read(), -1);
        EXPECT_EQ(write("000123"), -1);
        EXPECT_EQ(cardNo, kUntouchedNumber);
        EXPECT_EQ(serial, kUntouchedSerial);
    }
    EXPECT_EQ(reader.commands(), "");
    EXPECT_EQ(reader.cardBlock(9), before);
}

TEST_F(CardNumberTest, UnusableReaderSettingsFailBeforeThePortOpens)
{
    struct SettingsCase {
        const char *name;
        QString sectorKey;
        QString accessPassword;
    };
    // A usable key is exactly 12 hex digits. The key with blanks has 14 characters but 10 digits,
    // and the full-width digit makes 12 characters of which the last is not ASCII. The last
    // password has 15 characters but 14 + 3 = 17 bytes in UTF-8, so a check that counted
    // characters would let it pass.
    const SettingsCase cases[] = {
        {"no sector key", "", SimulatedCardReader::kAccessPassword},
        {"key of 10 digits", "A0A1A2A3A4", SimulatedCardReader::kAccessPassword},
        {"key of 14 digits", "A0A1A2A3A4A5A6", SimulatedCardReader::kAccessPassword},
        {"key with a letter beyond F", "A0A1A2A3A4G5", SimulatedCardReader::kAccessPassword},
        {"key with blanks inside", "A0 A1 A2 A3 A4", SimulatedCardReader::kAccessPassword},
        {"key with a full-width digit", "A0A1A2A3A4A５", SimulatedCardReader::kAccessPassword},
        {"password of 16 characters", SimulatedCardReader::kSectorKey, "Tillora-Reader12"},
        {"password of 15 characters, 17 bytes", SimulatedCardReader::kSectorKey, "Tillora-Reader密"},
    };
    for (const SettingsCase &c : cases) {
        SCOPED_TRACE(c.name);
        useSettings(c.sectorKey, c.accessPassword);
        // With a card in place, a missing card cannot be the cause of the failures below.
        reader.presentCard();
        EXPECT_EQ(read(), -1);
        EXPECT_EQ(write("000123"), -1);
        EXPECT_EQ(reader.commands(), "");
        EXPECT_EQ(cardNo, kUntouchedNumber);
        EXPECT_EQ(serial, kUntouchedSerial);
        EXPECT_TRUE(reader.portFree());
    }

    // No settings at all.
    EXPECT_EQ(ReadRFCardNo({}, reader.portIndex(), SimulatedCardReader::kBaud, true, cardNo, serial), -1);
    // The RF routines are called directly because read() and write() would pass the secrets of the
    // data module instead of empty ones.
    EXPECT_EQ(WriteRFCardNo({}, reader.portIndex(), SimulatedCardReader::kBaud, true, "000123", serial), -1);
    EXPECT_EQ(reader.commands(), "");
}

TEST_F(CardNumberTest, LowerCaseKeyAndShortPasswordAreUsedAsWritten)
{
    // A reader whose password is shorter than 15 bytes holds it 0x00-padded.
    useSettings("a0a1a2a3a4a5", "Bar-7");
    reader.setAccessPassword("Bar-7");
    reader.presentCard();
    ASSERT_EQ(write("000123"), 0);
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(cardNo, "000123");
    const std::vector<tagsim::CommandFrame> frames = reader.frames();
    ASSERT_FALSE(frames.empty());
    // Five characters, ten zero bytes and the check byte make 16. The padding does not change an
    // XOR, so the check is that of the five characters alone: 0x42, 0x61, 0x72, 0x2D and 0x37 give
    // 0x4B.
    EXPECT_EQ(frames.front().data,
              (std::vector<std::uint8_t>{'B', 'a', 'r', '-', '7', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'B' ^ 'a' ^ 'r' ^ '-' ^ '7'}));
}

} // namespace tillora

#include <thread>

namespace tillora {

// The quick deduction polls the reader from a thread of its own while the
// window thread may read or write a card: each call waits for the one running
// instead of finding the port taken, and every one of them succeeds.
TEST_F(CardNumberTest, CallsFromTwoThreadsRunOneAfterTheOther)
{
    reader.presentCard();
    ASSERT_EQ(write("424242"), 0);
    reader.commands();
    // Secrets and port values are copied before the thread starts, so the poller uses neither the
    // data module nor the fixture's cardNo and serial, which the main thread is changing
    // meanwhile.
    const CardReaderSecrets keys = secrets();
    const int type = dm->ReaderType(), port = dm->ReaderPortIndex(), baud = dm->ReaderBaud();
    constexpr int kCalls = 4;
    QStringList polled;
    std::thread poller([&] {
        for (int i = 0; i < kCalls; ++i) {
            QString number;
            std::uint32_t cardSerial = 0;
            polled << QString::number(ReadCardNo(keys, type, port, baud, false, number, cardSerial)) + " " + number;
        }
    });
    QStringList own;
    for (int i = 0; i < kCalls; ++i) {
        own << QString::number(read(false)) + " " + cardNo;
        // Writes the number already on the card, so a read returns 424242 however the two threads
        // interleave.
        own << QString::number(write("424242", false));
    }
    // The list filled by the poller may be looked at only after the join, which ends its writes
    // and makes them visible here.
    poller.join();
    // An entry is the result code and the number, so "0 424242" stands for a successful read. The
    // own list alternates such reads with a bare "0" for the write, eight entries for four rounds.
    EXPECT_EQ(polled, QStringList(kCalls, "0 424242"));
    QStringList expectedOwn;
    for (int i = 0; i < kCalls; ++i)
        expectedOwn << "0 424242" << "0";
    EXPECT_EQ(own, expectedOwn);
    EXPECT_TRUE(reader.readerLocked());
}

} // namespace tillora
