// A file in memory that readers open by path, for fuzz targets whose reader
// takes a file name: each input replaces its content.
#pragma once

#include <QString>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

class MemoryFile {
public:
    MemoryFile() : m_fd(memfd_create("fuzz-input", 0))
    {
        if (m_fd < 0)
            std::abort();
    }
    ~MemoryFile() { close(m_fd); }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // Replaces the content; the path stays the same.
    void write(const uint8_t *data, std::size_t size)
    {
        if (ftruncate(m_fd, 0) != 0 || pwrite(m_fd, data, size, 0) != static_cast<ssize_t>(size))
            std::abort();
    }
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }

private:
    int m_fd;
};
