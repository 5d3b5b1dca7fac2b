/*
 * Tests the settings reader on real files in a temporary folder, and the bounded read on a memory
 * buffer. The larger tests run through tables of cases: a case arranges a file, has it read by
 * path and compares the value or the problem text with what the table expects. The fixture
 * supplies the folder and writes the files, and a helper encodes text as UTF-16 byte by byte.
 */
#include "settings/IniFile.h"
#include "settings/BoundedRead.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using settings::readIniValue;

namespace {

class IniFileTest : public testing::Test {
protected:
    // Calls within a test share one path, so each replaces the file of the call before. The file
    // is closed, and its buffer written out, when it goes out of scope, before the caller opens
    // the path.
    QString write(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("settings.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    // The test framework builds a new fixture for each test, so no file carries over; the folder
    // is removed along with it.
    QTemporaryDir m_dir;
};

// text as UTF-16 with its byte order mark, as Windows editors save it.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (const QChar c : text) {
        // Splitting each unit by value keeps the result independent of the host's byte order.
        // U+670D becomes 0D 67 in little endian and 67 0D in big endian.
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

// The two characters beyond ASCII have a high byte that is not zero, so dropping it would change
// the name. The carriage returns stay at the line ends for the reader to trim.
const QString kServerFile = QStringLiteral("[SQLServerCfg]\r\nSQLServerName=\u670d\u52a1SRV01\r\n");

// The expected result tells a key that is not found (nullopt) from a key with an empty value (an
// empty string).
struct IniCase {
    const char *what;
    QByteArray content;
    std::optional<QString> expected;
};

} // namespace

// Asks every file for the same section and key, so the content alone decides the result.
TEST_F(IniFileTest, ReadsValuesAsAWindowsSettingsFileHoldsThem)
{
    const IniCase cases[] = {
        {"plain", "[SQLServerCfg]\nSQLServerName=SRV01\n", QStringLiteral("SRV01")},
        {"instance with backslash", "[SQLServerCfg]\nSQLServerName=SRV01\\SQLEXPRESS\n",
         QStringLiteral("SRV01\\SQLEXPRESS")},
        {"case of section and key", "[sqlservercfg]\nSQLSERVERNAME=a\n", QStringLiteral("a")},
        {"blanks and CRLF", "  [ SQLServerCfg ]  \r\n  SQLServerName =  b c  \r\n", QStringLiteral("b c")},
        {"quotes dropped", "[SQLServerCfg]\nSQLServerName=\"x;y\"\n", QStringLiteral("x;y")},
        {"commas and semicolons kept", "[SQLServerCfg]\nSQLServerName=a,b;c\n", QStringLiteral("a,b;c")},
        {"empty value", "[SQLServerCfg]\nSQLServerName=\n", QString()},
        {"UTF-8 with BOM", "\xef\xbb\xbf[SQLServerCfg]\nSQLServerName=\xe6\x9c\x8d\xe5\x8a\xa1\n",
         QString::fromUtf8("\xe6\x9c\x8d\xe5\x8a\xa1")},
        {"comment line", "[SQLServerCfg]\n;SQLServerName=old\nSQLServerName=new\n", QStringLiteral("new")},
        {"first of two", "[SQLServerCfg]\nSQLServerName=one\nSQLServerName=two\n", QStringLiteral("one")},
        {"key in another section", "[Other]\nSQLServerName=x\n[SQLServerCfg]\nHost=y\n", std::nullopt},
        {"section after others", "[A]\nk=1\n[SQLServerCfg]\nSQLServerName=z\n[B]\nSQLServerName=w\n",
         QStringLiteral("z")},
        {"no section", "SQLServerName=x\n", std::nullopt},
        {"UTF-16 little endian", utf16(kServerFile, true), QString::fromUtf8("\xe6\x9c\x8d\xe5\x8a\xa1SRV01")},
        {"UTF-16 big endian", utf16(kServerFile, false), QString::fromUtf8("\xe6\x9c\x8d\xe5\x8a\xa1SRV01")},
        {"empty file", "", std::nullopt},
    };
    for (const IniCase &c : cases) {
        const QString path = write(c.content);
        // EXPECT lets the remaining cases run after a failure, and the case's name in the message
        // tells which one failed.
        EXPECT_EQ(readIniValue(path, QStringLiteral("SQLServerCfg"), QStringLiteral("SQLServerName")),
                  c.expected)
            << c.what;
    }
}

TEST_F(IniFileTest, MissingFileHasNoValue)
{
    // read() does not treat an absent file as a problem: it returns without entries, and the
    // lookup then finds nothing.
    EXPECT_EQ(readIniValue(m_dir.filePath(QStringLiteral("absent.ini")), QStringLiteral("SQLServerCfg"),
                           QStringLiteral("SQLServerName")),
              std::nullopt);
}

TEST_F(IniFileTest, AFileThatIsThereButCannotBeReadSaysWhy)
{
    // The file is made by a function that runs just before the read. Several cases write to the
    // same path, so files made while the table is built would overwrite each other.
    struct ProblemCase {
        const char *what;
        std::function<QString()> arrange; // the file's path
        const char *problem;              // a part of what problem() says; empty: none
    };
    // In the last case the added 'x' leaves an odd number of bytes after the byte order mark,
    // which the decoder refuses.
    const ProblemCase cases[] = {
        {"read", [&] { return write(utf16(kServerFile, true)); }, ""},
        {"missing", [&] { return m_dir.filePath(QStringLiteral("absent.ini")); }, ""},
        {"a folder in its place",
         [&] {
             // A folder passes the reader's existence check but cannot be opened for reading, so
             // this case reaches the failure on open.
             const QString path = m_dir.filePath(QStringLiteral("folder.ini"));
             EXPECT_TRUE(QDir().mkpath(path));
             return path;
         },
         "Cannot read the settings file"},
        {"too large",
         [&] {
             const QString path = write("[SQLServerCfg]\nSQLServerName=SRV01\n");
             // 65536 + 1 bytes is the smallest size that is refused.
             EXPECT_TRUE(QFile(path).resize(settings::kMaxSettingsFileSize + 1));
             return path;
         },
         "more than 65536 bytes"},
        {"broken UTF-16", [&] { return write(utf16(kServerFile, true) + 'x'); }, "UTF-16"},
    };
    for (const ProblemCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.arrange();
        const settings::IniValues values = settings::IniValues::read(path);
        // An empty text in the table means that no problem is expected, for a missing file as much
        // as for a good one.
        if (!*c.problem) {
            EXPECT_EQ(values.problem(), QString());
            continue;
        }
        EXPECT_TRUE(values.problem().contains(QString::fromUtf8(c.problem))) << values.problem().toStdString();
        EXPECT_TRUE(values.problem().contains(path)) << values.problem().toStdString();
        // The oversized and the broken file both hold this key near their start, so this shows
        // that no part of a refused file is used.
        EXPECT_EQ(values.value(QStringLiteral("SQLServerCfg"), QStringLiteral("SQLServerName")), std::nullopt);
    }
}

TEST_F(IniFileTest, FileLargerThanTheSettingsLimitHasNoValue)
{
    // A readable value at the start, the rest of the file blank lines (sparse
    // where the file is resized, so nothing large is ever written).
    const QByteArray content = "[SQLServerCfg]\nSQLServerName=SRV01\n";
    struct SizeCase {
        const char *what;
        qint64 size;
        bool read;
    };
    // The limit itself is still accepted. 4 GiB is 2^32, which would become 0 if a size were cut
    // to 32 bits; the casts are needed because the shift would overflow an int.
    const SizeCase cases[] = {
        {"at the limit", settings::kMaxSettingsFileSize, true},
        {"one byte over", settings::kMaxSettingsFileSize + 1, false},
        {"1 MiB", qint64(1) << 20, false},
        {"4 GiB", qint64(4) << 30, false},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(content);
        QFile file(path);
        // Growing the file fills it with zero bytes. They form a last line without '=', which the
        // reader skips, so at the limit the value is still found. ASSERT stops the test if the
        // file did not grow, as the result would then mean nothing.
        ASSERT_TRUE(file.resize(c.size));
        const auto value = readIniValue(path, QStringLiteral("SQLServerCfg"), QStringLiteral("SQLServerName"));
        EXPECT_EQ(value, c.read ? std::optional<QString>(QStringLiteral("SRV01")) : std::nullopt);
    }
}

TEST(BoundedRead, ReadsUpToTheLimitAndNoMore)
{
    QByteArray data(100, 'x');
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(settings::readAtMost(buffer, 100), data);
    // The read before has used up the buffer, so it is rewound for the next limit.
    buffer.seek(0);
    EXPECT_EQ(settings::readAtMost(buffer, 99), std::nullopt);
    // With a limit of 99, one byte more is read to learn that the content is too long: 99 + 1 =
    // 100.
    EXPECT_EQ(buffer.pos(), 100) << "read past the limit + 1";
    // The limit counts from the current position: after 40 of the 100 bytes exactly 60 remain,
    // which just fits.
    buffer.seek(40);
    EXPECT_EQ(settings::readAtMost(buffer, 60), QByteArray(60, 'x'));
}
