// libFuzzer target: the settings file reader on arbitrary file contents, asked
// for one of the keys the programs read: the first input byte picks it, the
// rest is the file (so the seeds start with that byte).
#include "MemoryFile.h"
#include "settings/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    static const char *const kKeys[][2] = {
        {"SQLServerCfg", "SQLServerName"}, {"Database", "UserID"},         {"Database", "Password"},
        {"Database", "InitialCatalog"},    {"CardReader", "SectorKey"},    {"CardReader", "AccessPassword"},
    };
    if (size < 1)
        return 0;
    const auto &key = kKeys[data[0] % std::size(kKeys)];
    static MemoryFile file;
    file.write(data + 1, size - 1);
    const std::optional<QString> value =
        settings::readIniValue(file.path(), QString::fromLatin1(key[0]), QString::fromLatin1(key[1]));
    // A value is one line.
    if (value && value->contains(u'\n'))
        __builtin_trap();
    return 0;
}
