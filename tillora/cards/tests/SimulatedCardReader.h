#pragma once
// The simulator's headers use the word "slots", which Qt defines as a keyword.
#pragma push_macro("slots")
#undef slots
#include "tagsim/simulated_com_port.h"
#pragma pop_macro("slots")
#include <QString>
#include <cstdint>
#include <vector>

namespace tillora {

class TDMod;

// A member card reader for the front desk's card tests: a simulator reached as
// COM3, locked with kAccessPassword, whose member cards carry kSectorKey as
// key A of sector 2. writeCredentials puts the same values in the front desk's
// settings; configure points the data module's reader settings at it.
class SimulatedCardReader {
public:
    static constexpr int kComNumber = 3;
    static constexpr int kBaud = 9600;
    static constexpr std::uint32_t kCardSerial = 0x80C1D2E3;
    static const QString kSectorKey;
    static const QString kAccessPassword;

    SimulatedCardReader();

    // Writes etc/Credentials.ini below baseDir (replacing it, the database login
    // kept); the data module reads it when it opens its connection.
    static void writeCredentials(const QString &baseDir, const QString &sectorKey = kSectorKey,
                                 const QString &accessPassword = kAccessPassword);
    // Reader type 0 on this reader's port at kBaud.
    void configure(TDMod &dm) const;
    int portIndex() const { return m_port.port_index(); }

    // The reader's own access password: the 15 bytes of `password`, 0x00-padded.
    void setAccessPassword(const QByteArray &password);
    // Puts a blank member card in the field, sector 2 locked with kSectorKey (or `sectorKey`).
    void presentCard(std::uint32_t serial = kCardSerial, const QString &sectorKey = kSectorKey);
    void setCardBlock(int block, const tagsim::Block &data);
    tagsim::Block cardBlock(int block);
    bool readerLocked();

    // The commands the host sent since the last call, by name and space-separated
    // ("open_dev load_key request anticoll select authentication read beep halt
    // close_dev"; others as hex bytes), and the frames themselves.
    QString commands();
    std::vector<tagsim::CommandFrame> frames();
    // True when the port can be opened, i.e. nobody holds it.
    bool portFree() const;

    tagsim::Simulator &simulator() { return m_port.simulator(); }

private:
    tagsim::SimulatedComPort m_port;
};

} // namespace tillora
