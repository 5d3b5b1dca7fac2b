#include "PinyinInitials.h"
#include <gtest/gtest.h>

namespace tillora {

TEST(PinyinInitials, NamesGiveTheInitialsOfTheirCharacters)
{
    const struct {
        QString name;
        QString initials;
    } cases[] = {
        {"可乐", "KL"},
        {"学生", "XS"},
        {"所有", "SY"},
        {"可乐2", "KL2"},
        {" 雪碧 ", "XB"},
        {"Ａ啤酒", " PJ"},          // a full-width letter is a symbol of GB2312
        {"可口可乐", "KKKL"},
        {"\t青岛啤酒\r\n", "QDPJ"}, // control characters are trimmed like blanks
        {"", ""},
        {"   ", ""},
        {"Coke 330ml", "Coke 330ml"},
        {"啊", "A"},                // first code of A, 0xB0A1
        {"座", "Z"},                // last code of Z, 0xD7F9
        {"亍", " "},                // level 2, 0xD8A1
        {"，", " "},                // a full-width sign
        {"O'Brien可乐", "O'BrienKL"},
        {"😀可乐", " KL"},          // GB2312 cannot encode it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(PinyinInitials(c.name), c.initials);
    }
}

TEST(PinyinInitials, OneCharacterByItsCodeRange)
{
    const struct {
        QByteArray bytes;
        char letter;
    } cases[] = {
        {QByteArray("\xB0\xA1", 2), 'A'}, {QByteArray("\xB0\xC4", 2), 'A'}, {QByteArray("\xB0\xC5", 2), 'B'},
        {QByteArray("\xBB\xF7", 2), 'J'}, {QByteArray("\xC5\xB6", 2), 'O'}, {QByteArray("\xCD\xDA", 2), 'W'},
        {QByteArray("\xD7\xF9", 2), 'Z'}, {QByteArray("\xD7\xFA", 2), ' '}, {QByteArray("\xB0\xA0", 2), ' '},
        {QByteArray("\xA3\xC1", 2), ' '}, // full-width A
        {QByteArray("\xB0", 1), ' '},     // not two bytes
        {QByteArray("\xB0\xA1\xB0", 3), ' '},
        {QByteArray("  ", 2), ' '},       // blank after trimming
        {QByteArray(), ' '},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(PinyinInitial(c.bytes), c.letter);
    }
}

TEST(PinyinInitials, TextIsEncodedInGb2312)
{
    EXPECT_EQ(ToGb2312("可乐2"), QByteArray("\xBF\xC9\xC0\xD6" "2"));
    EXPECT_EQ(ToGb2312("Ａ"), QByteArray("\xA3\xC1"));
}

} // namespace tillora
