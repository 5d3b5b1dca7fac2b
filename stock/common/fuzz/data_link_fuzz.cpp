// libFuzzer target: the data-link file reader on arbitrary file contents.
#include "DataLinkFile.h"
#include "MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    static MemoryFile file;
    file.write(data, size);
    try {
        const QString connectionString = stock::readDataLinkFile(file.path());
        // The connection string is one trimmed line that is no comment.
        if (connectionString.isEmpty() || connectionString != connectionString.trimmed()
            || connectionString.startsWith(u';') || connectionString.contains(u'\n')
            || connectionString.contains(u'\r'))
            __builtin_trap();
    } catch (const std::runtime_error &) {
        // Not a data-link file: the reader says so.
    }
    return 0;
}
