#include "settings/IniFile.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using settings::readIniValue;

namespace {

class IniFileTest : public testing::Test {
protected:
    QString write(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("settings.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    QTemporaryDir m_dir;
};

struct IniCase {
    const char *what;
    QByteArray content;
    std::optional<QString> expected;
};

} // namespace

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
        {"empty file", "", std::nullopt},
    };
    for (const IniCase &c : cases) {
        const QString path = write(c.content);
        EXPECT_EQ(readIniValue(path, QStringLiteral("SQLServerCfg"), QStringLiteral("SQLServerName")),
                  c.expected)
            << c.what;
    }
}

TEST_F(IniFileTest, MissingFileHasNoValue)
{
    EXPECT_EQ(readIniValue(m_dir.filePath(QStringLiteral("absent.ini")), QStringLiteral("SQLServerCfg"),
                           QStringLiteral("SQLServerName")),
              std::nullopt);
}
