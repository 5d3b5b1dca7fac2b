// Opening and closing the port: COM name mapping, exclusive use, missing
// devices, line settings.
#include "reader_fixture.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr tcflag_t kOtherBaud = 0010000;  // termios2 BOTHER: a rate given in numbers

void clear_com_variables()
{
    // The range goes beyond COM32, the highest name used here, so an index mapped too far cannot
    // find a port through a leftover variable.
    for (int n = 1; n <= 40; ++n)
        unsetenv(("TAGRW32_COM" + std::to_string(n)).c_str());
}

// Owns a new directory for the life of the object and removes it with everything in it at the end.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a literal.
        char pattern[] = "/tmp/tagrw32-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

// These tests open the port themselves instead of using ReaderTest. Each points a TAGRW32_COM
// variable at the simulator's device; the environment belongs to the whole process, so it is
// cleared before and after each test.
class SerialPort : public ::testing::Test {
protected:
    void SetUp() override { clear_com_variables(); }
    void TearDown() override { clear_com_variables(); }
    tagsim::Simulator sim;
};

TEST_F(SerialPort, PortIndexesMapToComNames)
{
    struct Case {
        int16_t index;
        int com;
    };
    // Index n stands for COM n + 1 from 0 to 31. An index outside that range falls back to COM1,
    // so 32, -1 and 1000 all open it.
    for (const Case c : {Case{0, 1}, Case{8, 9}, Case{9, 10}, Case{31, 32}, Case{32, 1},
                         Case{-1, 1}, Case{1000, 1}}) {
        SCOPED_TRACE(c.index);
        // Only the expected name may lead to the simulator; a variable left from the previous case
        // could hide a wrong mapping.
        clear_com_variables();
        setenv(("TAGRW32_COM" + std::to_string(c.com)).c_str(), sim.device_path().c_str(), 1);
        const int32_t handle = rf_init(c.index, 9600);
        EXPECT_GT(handle, 0);
        EXPECT_EQ(rf_exit(handle), RF_OK);
    }
}

TEST_F(SerialPort, PortHeldElsewhereIsBusy)
{
    setenv("TAGRW32_COM1", sim.device_path().c_str(), 1);
    const int32_t first = rf_init(0, 9600);
    ASSERT_GT(first, 0);
    EXPECT_EQ(rf_init(0, 9600), RF_ERR_PORT_BUSY);
    EXPECT_EQ(rf_exit(first), RF_OK);

    // Another program holding the device.
    const int other = open(sim.device_path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // A flock lock belongs to the opened file, not the process, so this separate open conflicts
    // with rf_init just as another program would. LOCK_NB makes the test fail instead of hang if
    // the lock is still held.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(rf_init(0, 9600), RF_ERR_PORT_BUSY);
    // Closing the descriptor gives up the lock, which lets the next rf_init succeed.
    close(other);

    const int32_t again = rf_init(0, 9600);
    EXPECT_GT(again, 0);
    EXPECT_EQ(rf_exit(again), RF_OK);
}

TEST_F(SerialPort, MissingDeviceAndDeviceThatIsNoPort)
{
    TempDir dir;
    setenv("TAGRW32_COM1", (dir.path() + "/ttyUSB9").c_str(), 1);
    EXPECT_EQ(rf_init(0, 9600), RF_ERR_PORT_OPEN);

    const std::string file = dir.path() + "/plain-file";
    // The empty file can be opened, but it is no terminal, so reading its line settings fails: a
    // different error from the missing device above.
    close(open(file.c_str(), O_CREAT | O_WRONLY, 0600));
    setenv("TAGRW32_COM1", file.c_str(), 1);
    EXPECT_EQ(rf_init(0, 9600), RF_ERR_PORT_GETSTATE);
}

TEST_F(SerialPort, ClosingTwiceFails)
{
    setenv("TAGRW32_COM1", sim.device_path().c_str(), 1);
    const int32_t handle = rf_init(0, 9600);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(rf_exit(handle), RF_OK);
    // The handle is also the file descriptor, whose number the system may give out again, so
    // nothing is opened between the two calls.
    EXPECT_EQ(rf_exit(handle), RF_ERR_PORT_CLOSE);
}

TEST_F(SerialPort, HandleIsNeverZero)
{
    setenv("TAGRW32_COM1", sim.device_path().c_str(), 1);
    // Standard input is kept under another number and put back before the check, so a failure does
    // not leave later tests without it.
    const int saved = dup(0);
    close(0);  // the next descriptor the system hands out would be 0
    const int32_t handle = rf_init(0, 9600);
    dup2(saved, 0);
    close(saved);
    EXPECT_GT(handle, 0);
    rf_exit(handle);
}

TEST_F(SerialPort, RawEightBitLineAtTheRatesOfTheTable)
{
    setenv("TAGRW32_COM1", sim.device_path().c_str(), 1);
    struct Case {
        uint32_t baud;
        speed_t speed;
    };
    // 4800 and 0 both end up at 9600; the other rates are set as asked.
    for (const Case c : {Case{4800, B9600}, Case{9600, B9600}, Case{115200, B115200},
                         Case{1200, B1200}, Case{57600, B57600}, Case{0, B9600}}) {
        SCOPED_TRACE(c.baud);
        const int32_t handle = rf_init(0, c.baud);
        ASSERT_GT(handle, 0);
        termios tio;
        ASSERT_EQ(tcgetattr(handle, &tio), 0);
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        // With these on, the line would swallow or change data bytes: XON and XOFF take 0x11 and
        // 0x13, and ICRNL turns 0x0D into 0x0A.
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT), 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        rf_exit(handle);
    }
    // termios has no B constant for these two rates, so the test looks for the marker of a numeric
    // rate in the speed bits.
    for (uint32_t baud : {14400u, 28800u}) {
        const int32_t handle = rf_init(0, baud);
        ASSERT_GT(handle, 0);
        termios tio;
        ASSERT_EQ(tcgetattr(handle, &tio), 0);
        EXPECT_EQ(tio.c_cflag & CBAUD, kOtherBaud) << baud;
        rf_exit(handle);
    }
}

using LineBytes = ReaderTest;

TEST_F(LineBytes, ControlBytesTravelUnchanged)
{
    present_card();
    // Among these are the bytes a terminal usually acts on: interrupt 03, end of file 04, flow
    // control 11 and 13, suspend 1A, quit 1C and erase 7F.
    const unsigned char block[16] = {0x03, 0x0D, 0x0A, 0x11, 0x13, 0x1A, 0x1C, 0x7F,
                                     0x04, 0x00, 0xFF, 0x15, 0x02, 0x44, 0x08, 0x0D};
    // The result is not tested; what matters is that the bytes arrive.
    rf_write(handle, 5, block);
    const auto frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    Bytes expected = {5};
    expected.insert(expected.end(), block, block + 16);
    EXPECT_EQ(frames[0].second, expected);
}
