/*
 * Stands in for the card reader hardware, so that the front desk code can talk to a simulated
 * serial port. The reader's password, the card in the field and its blocks are all state of the
 * simulator and are reached through with_reader. A test usually writes the credentials before the
 * data module connects, calls configure to point the module at this port, and presents a card
 * before touching its blocks. Afterwards the recorded commands show what the host sent.
 */
#include "SimulatedCardReader.h"
#include "FrontDeskSettings.h"
#include "TDMod.h"
#include "TDModTestAccess.h"
#include "settings/IniFile.h"
#include "tagrw32.h"
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace tillora {

const QString SimulatedCardReader::kSectorKey = QStringLiteral("A0A1A2A3A4A5");
const QString SimulatedCardReader::kAccessPassword = QStringLiteral("Tillora-Reader1");

namespace {

tagsim::Key keyFromHex(const QString &hex)
{
    // fromHex skips characters that are not hexadecimal digits, so the check is made on the
    // decoded length: "A0A1A2A3A4A5" gives the six bytes required.
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.size() != 6)
        throw std::invalid_argument("a sector key has 12 hexadecimal digits");
    tagsim::Key key;
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

QString commandName(std::uint8_t command)
{
    switch (command) {
    case 0xFA: return "open_dev";
    case 0xFE: return "close_dev";
    case 0x4C: return "load_key";
    case 0x41: return "request";
    case 0x42: return "anticoll";
    case 0x43: return "select";
    case 0x44: return "authentication";
    case 0x45: return "halt";
    case 0x46: return "read";
    case 0x47: return "write";
    case 0x36: return "beep";
    // Pads to two digits, so an unnamed command 0x0A appears as "0A".
    default: return QString::number(command, 16).toUpper().rightJustified(2, u'0');
    }
}

} // namespace

SimulatedCardReader::SimulatedCardReader()
    : m_port(kComNumber)
{
    setAccessPassword(kAccessPassword.toLatin1());
}

void SimulatedCardReader::writeCredentials(const QString &baseDir, const QString &sectorKey,
                                           const QString &accessPassword)
{
    const QString file = FrontDeskSettings::credentialsFile(baseDir);
    // The database login stays (a test on a server needs it).
    const QString userId = settings::readIniValue(file, "Database", "UserID").value_or(QString());
    const QString password = settings::readIniValue(file, "Database", "Password").value_or(QString());
    QFile::remove(file);
    if (!settings::createIniFile(file,
                                 {{"Database", "UserID", userId},
                                  {"Database", "Password", password},
                                  {"CardReader", "SectorKey", sectorKey},
                                  {"CardReader", "AccessPassword", accessPassword}},
                                 QFile::ReadOwner | QFile::WriteOwner))
        throw std::runtime_error("cannot write " + file.toStdString());
}

void SimulatedCardReader::configure(TDMod &dm) const
{
    TDModTestAccess::setReaderType(dm, 0);
    TDModTestAccess::setReaderPortIndex(dm, m_port.port_index());
    TDModTestAccess::setReaderBaud(dm, kBaud);
}

void SimulatedCardReader::setAccessPassword(const QByteArray &password)
{
    // Starts zeroed, so a shorter password is padded with 0x00, and a longer one is cut to the
    // array's size.
    tagsim::Password stored{};
    std::copy_n(password.begin(), std::min<qsizetype>(password.size(), stored.size()), stored.begin());
    simulator().with_reader([&stored](tagsim::ReaderDevice &reader) { reader.access_password = stored; });
}

void SimulatedCardReader::presentCard(std::uint32_t serial, const QString &sectorKey)
{
    const tagsim::Key keyA = keyFromHex(sectorKey);
    simulator().with_reader([&](tagsim::ReaderDevice &reader) {
        // emplace replaces a card already in the field, so block contents set earlier are gone and
        // have to be set again.
        reader.card.emplace(serial);
        reader.card->set_keys(2, keyA, tagsim::Key{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    });
}

void SimulatedCardReader::setCardBlock(int block, const tagsim::Block &data)
{
    // value() throws when the field is empty, so presentCard has to come first; cardBlock has the
    // same precondition.
    simulator().with_reader([&](tagsim::ReaderDevice &reader) { reader.card.value().set_block(block, data); });
}

tagsim::Block SimulatedCardReader::cardBlock(int block)
{
    return simulator().with_reader([&](tagsim::ReaderDevice &reader) { return reader.card.value().block(block); });
}

bool SimulatedCardReader::readerLocked()
{
    return simulator().with_reader([](tagsim::ReaderDevice &reader) { return reader.locked; });
}

QString SimulatedCardReader::commands()
{
    // The names come from frames(), which takes the recorded commands out of the simulator.
    // Calling commands() and then frames() therefore gives the second call only what was sent in
    // between.
    QStringList names;
    for (const tagsim::CommandFrame &frame : frames())
        names << commandName(frame.command);
    return names.join(u' ');
}

std::vector<tagsim::CommandFrame> SimulatedCardReader::frames()
{
    return simulator().take_commands();
}

bool SimulatedCardReader::portFree() const
{
    // Probes by really opening the port through the reader library. The handle has to be released
    // again, or the probe itself would keep the port occupied.
    const std::int32_t handle = rf_init(static_cast<std::int16_t>(m_port.port_index()), kBaud);
    if (handle <= 0)
        return false;
    rf_exit(handle);
    return true;
}

} // namespace tillora
