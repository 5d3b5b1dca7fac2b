/*
 * Checks the data-link file and the connection strings it carries. The file tests share one path
 * in a temporary folder: they either write with writeDataLinkFile and inspect the raw bytes, or
 * put raw bytes there and read them with readDataLinkFile, which hands back the connection string
 * alone or throws std::runtime_error. The settings test touches no file and turns DataLinkSettings
 * into a string and back.
 */
#include "DataLinkConnection.h"
#include "DataLinkFile.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace stock {
namespace {

class DataLinkFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("DataLink.udl"); }
    void write(const QByteArray &bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(DataLinkFileTest, WritesTheStandardUtf16FileWithHeaderAndComment)
{
    writeDataLinkFile(path(), "Provider=SQLite;Data Source=/srv/库存.sqlite");
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The first two bytes are the byte order mark, so the text starts at offset 2. fromUtf16
    // counts 16-bit units, hence half of the remaining bytes.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    EXPECT_EQ(text, "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                    "Provider=SQLite;Data Source=/srv/库存.sqlite\r\n");
    EXPECT_EQ(readDataLinkFile(path()), "Provider=SQLite;Data Source=/srv/库存.sqlite");
}

TEST_F(DataLinkFileTest, ReadsFilesOfOtherEncodingsAndLineEnds)
{
    // UTF-8 with its byte order mark, bare line feeds and an empty line before the connection
    // string: none of these may reach the string returned.
    write("\xEF\xBB\xBF[oledb]\n; Everything after this line is an OLE DB initstring\n\n"
          "Provider=PostgreSQL;Data Source=db1;Initial Catalog=Patronvault;User ID=stock\n");
    EXPECT_EQ(readDataLinkFile(path()),
              "Provider=PostgreSQL;Data Source=db1;Initial Catalog=Patronvault;User ID=stock");
}

TEST_F(DataLinkFileTest, RefusesMissingAndForeignFiles)
{
    EXPECT_THROW(readDataLinkFile(path()), std::runtime_error);
    // In turn: no [oledb] header; a header, but neither the comment line nor a Data Source; header
    // and comment, but no connection string.
    for (const QByteArray &bytes : {QByteArray("Provider=SQLite;Data Source=x.sqlite\r\n"),
                                    QByteArray("[oledb]\r\nProvider=SQLite\r\n"),
                                    QByteArray("[oledb]\r\n; comment\r\n")}) {
        write(bytes);
        EXPECT_THROW(readDataLinkFile(path()), std::runtime_error) << bytes.constData();
    }
}

TEST_F(DataLinkFileTest, RefusesFilesLargerThan64KiBAsForeign)
{
    // A valid data-link file at the start, then nothing but zero bytes (sparse).
    const QByteArray valid = dataLinkFileBytes("Provider=SQLite;Data Source=x.sqlite");
    struct SizeCase {
        const char *what;
        qint64 size;
        bool read;
    };
    // The limit is inclusive: 65536 bytes are still read, while 65538, one UTF-16 unit more, are
    // refused.
    const SizeCase cases[] = {
        {"64 KiB", 64 * 1024, true},
        {"64 KiB and 2 bytes", 64 * 1024 + 2, false},
        {"1.1 GB", 1'100'000'000, false},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Opening for writing empties the file, so each case starts from the valid bytes again
        // before it is resized.
        write(valid);
        QFile file(path());
        ASSERT_TRUE(file.resize(c.size));
        if (c.read) {
            EXPECT_EQ(readDataLinkFile(path()), "Provider=SQLite;Data Source=x.sqlite");
            continue;
        }
        // Caught by hand because the message is compared too; it must name the path and the limit
        // in bytes.
        try {
            readDataLinkFile(path());
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      "文件" + path() + "不是数据连接文件：它超过了65536字节。");
        }
    }
}

TEST(DataLinkSettings, ConnectionStringsRoundTripAndNeverCarryAPassword)
{
    DataLinkSettings file;
    // The semicolon also separates the parts of a connection string, so the path survives only if
    // it is quoted or escaped on the way out.
    file.databaseFile = "/srv/a;b/Patron vault.sqlite";
    const QString text = file.toConnectionString();
    EXPECT_EQ(DataLinkSettings::fromConnectionString(text).databaseFile, file.databaseFile);

    DataLinkSettings server;
    server.engine = DataLinkSettings::Engine::PostgreSQL;
    server.server = "db1";
    server.database = "Patronvault";
    server.user = "stock";
    EXPECT_EQ(server.toConnectionString(),
              "Provider=PostgreSQL;Data Source=db1;Initial Catalog=Patronvault;User ID=stock");

    // The parts come in another order and with a password; written out again they equal the string
    // above, so the order is fixed and the password dropped.
    const auto read = DataLinkSettings::fromConnectionString(
        "Provider=PostgreSQL;Password=geheim;User ID=stock;Initial Catalog=Patronvault;Data Source=db1");
    EXPECT_EQ(read.engine, DataLinkSettings::Engine::PostgreSQL);
    EXPECT_EQ(read.toConnectionString(), server.toConnectionString());
}

} // namespace
} // namespace stock
