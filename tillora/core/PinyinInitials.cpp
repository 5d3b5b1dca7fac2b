#include "PinyinInitials.h"
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace tillora {

namespace {

struct InitialRange {
    char letter;
    int from;
    int to;
};

// GB2312 level 1 is ordered by pinyin; each letter's first and last code.
constexpr InitialRange kRanges[] = {
    {'A', 0xB0A1, 0xB0C4}, {'B', 0xB0C5, 0xB2C0}, {'C', 0xB2C1, 0xB4ED}, {'D', 0xB4EE, 0xB6E9},
    {'E', 0xB6EA, 0xB7A1}, {'F', 0xB7A2, 0xB8C0}, {'G', 0xB8C1, 0xB9FD}, {'H', 0xB9FE, 0xBBF6},
    {'J', 0xBBF7, 0xBFA5}, {'K', 0xBFA6, 0xC0AB}, {'L', 0xC0AC, 0xC2E7}, {'M', 0xC2E8, 0xC4C2},
    {'N', 0xC4C3, 0xC5B5}, {'O', 0xC5B6, 0xC5BD}, {'P', 0xC5BE, 0xC6D9}, {'Q', 0xC6DA, 0xC8BA},
    {'R', 0xC8BB, 0xC8F5}, {'S', 0xC8F6, 0xCBF9}, {'T', 0xCBFA, 0xCDD9}, {'W', 0xCDDA, 0xCEF3},
    {'X', 0xCEF4, 0xD1B8}, {'Y', 0xD1B9, 0xD4D0}, {'Z', 0xD4D1, 0xD7F9},
};

// Stands for a character GB2312 lacks: two high bytes outside every range.
const QByteArray kUnencodable("\xA1\xA1", 2);

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// One character (one or two UTF-16 units) in GB2312, or nothing when it cannot be encoded.
QByteArray encodeCharacter(iconv_t cd, const QString &character)
{
    QByteArray in = character.toUtf8();
    char out[8];
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
        return {};
    return QByteArray(out, int(outPtr - out));
}

// Delphi's Trim: blanks and control characters (up to U+0020) at both ends.
QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QByteArray ToGb2312(const QString &text)
{
    const Converter cd(iconv_open("GB2312", "UTF-8"));
    if (cd.get() == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray result;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const QByteArray encoded = encodeCharacter(cd.get(), character);
        result += encoded.isEmpty() ? kUnencodable : encoded;
        i += length;
    }
    return result;
}

char PinyinInitial(const QByteArray &gb2312Character)
{
    if (gb2312Character.size() != 2 || gb2312Character.trimmed().isEmpty())
        return ' ';
    const int code = (uchar(gb2312Character.at(0)) << 8) | uchar(gb2312Character.at(1));
    for (const InitialRange &range : kRanges) {
        if (code >= range.from && code <= range.to)
            return range.letter;
    }
    return ' ';
}

QString PinyinInitials(const QString &text)
{
    const QByteArray bytes = ToGb2312(trimmed(text));
    QByteArray result;
    for (qsizetype i = 0; i < bytes.size();) {
        const bool high = uchar(bytes.at(i)) >= 0x80;
        if (high && i + 1 < bytes.size() && uchar(bytes.at(i + 1)) >= 0x80) {
            result += PinyinInitial(bytes.mid(i, 2));
            i += 2;
        } else {
            result += bytes.at(i);
            ++i;
        }
    }
    // Only ASCII letters, blanks and the bytes that passed through unchanged remain.
    return QString::fromLatin1(result);
}

} // namespace tillora
