/*
 * Rebuilds one face of an installed font file under a new family name, with a reduced character
 * map, and registers it with Qt. The face's tables are read into a map, the name and character map
 * tables are replaced, and a new font file is written around them with fresh offsets and
 * checksums. Reads are bounds-checked and throw on damaged data, which the derivation turns into
 * an empty result. Registration runs once per process under a lock, and its outcome decides which
 * family name reports use.
 */
#include "CjkFont.h"
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QList>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace print::cjkfont {
namespace {

// This must equal the family in the font's own name table, as deriveFace compares the two exactly.
// The derived font needs a different name, or a request for it could be met by the installed font.
const QString kSystemFamily = QStringLiteral("Noto Sans CJK SC");
const QString kPrintFamily = QStringLiteral("Tillora Sans CJK SC");

// Reads big-endian numbers, the byte order of font files. It keeps a reference to the data, so the
// byte array must outlive the reader; bytes() returns a copy that does not depend on it.
class Reader {
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}
    bool has(qint64 offset, qint64 size) const { return offset >= 0 && size >= 0 && offset + size <= m_data.size(); }
    quint16 u16(qint64 offset) const
    {
        // The exception is the single error path for truncated or damaged fonts; deriveFace
        // catches it, so the parsers need no checks of their own.
        if (!has(offset, 2))
            throw std::out_of_range("font data");
        return quint16(uchar(m_data[offset]) << 8 | uchar(m_data[offset + 1]));
    }
    quint32 u32(qint64 offset) const { return quint32(u16(offset)) << 16 | u16(offset + 2); }
    QByteArray bytes(qint64 offset, qint64 size) const
    {
        if (!has(offset, size))
            throw std::out_of_range("font data");
        return m_data.mid(offset, size);
    }

private:
    const QByteArray &m_data;
};

class Writer {
public:
    void u16(quint32 v) { m_data.append(char(v >> 8 & 0xFF)).append(char(v & 0xFF)); }
    void u32(quint32 v) { u16(v >> 16); u16(v & 0xFFFF); }
    void bytes(const QByteArray &b) { m_data.append(b); }
    void pad4() { while (m_data.size() % 4) m_data.append('\0'); }
    // Overwrites four bytes already written, for a value known only once the rest of the file is
    // there.
    void setU32(qint64 at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            m_data[at + i] = char(v >> (24 - 8 * i) & 0xFF);
    }
    QByteArray &data() { return m_data; }

private:
    QByteArray m_data;
};

// Packs a four-letter table tag into the number it forms in the file, so tags compare as integers:
// "head" becomes 0x68656164.
constexpr quint32 tag(const char (&t)[5])
{
    return quint32(uchar(t[0])) << 24 | quint32(uchar(t[1])) << 16 | quint32(uchar(t[2])) << 8 | uchar(t[3]);
}

struct Face {
    quint32 version;
    std::map<quint32, QByteArray> tables;
};

// The table directory starts 12 bytes after dir, with 16 bytes per table: tag, checksum, offset,
// length. Offsets count from the start of the whole file, even in a collection, so the reader must
// cover the file and not just one face.
Face readFace(const Reader &r, qint64 dir)
{
    Face face{r.u32(dir), {}};
    const int count = r.u16(dir + 4);
    for (int i = 0; i < count; ++i) {
        const qint64 rec = dir + 12 + 16 * i;
        face.tables[r.u32(rec)] = r.bytes(r.u32(rec + 8), r.u32(rec + 12));
    }
    return face;
}

// A name of the table in Windows Unicode records, by name id.
QString nameOf(const QByteArray &table, int nameId)
{
    const Reader r(table);
    const int count = r.u16(2);
    const int strings = r.u16(4);
    for (int i = 0; i < count; ++i) {
        const qint64 rec = 6 + 12 * i;
        // Accepts only Windows records whose primary language is English; the mask drops the
        // regional part, so 0x409 and 0x809 both match.
        if (r.u16(rec) != 3 || r.u16(rec + 6) != nameId || (r.u16(rec + 4) & 0x3FF) != 0x009)
            continue;
        const QByteArray raw = r.bytes(strings + r.u16(rec + 10), r.u16(rec + 8));
        QString s;
        for (qsizetype k = 0; k + 1 < raw.size(); k += 2)
            s.append(QChar(ushort(uchar(raw[k]) << 8 | uchar(raw[k + 1]))));
        return s;
    }
    return {};
}

// Writes family, style, full name and PostScript name, the last without spaces in the family. With
// four records the strings begin at 6 + 12 * 4 = 54, and each record's offset counts from there.
QByteArray nameTable(const QString &family, const QString &style)
{
    const QList<QPair<int, QString>> names = {
        {1, family}, {2, style}, {4, family + u' ' + style},
        {6, QString(family).remove(u' ') + u'-' + style}};
    Writer w;
    QByteArray strings;
    w.u16(0);
    w.u16(quint32(names.size()));
    w.u16(quint32(6 + 12 * names.size()));
    for (const auto &[id, text] : names) {
        QByteArray utf16;
        for (QChar c : text)
            utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        w.u16(3); w.u16(1); w.u16(0x409); w.u16(quint32(id));
        w.u16(quint32(utf16.size())); w.u16(quint32(strings.size()));
        strings.append(utf16);
    }
    w.bytes(strings);
    return w.data();
}

using CharMap = std::map<quint32, quint32>; // character -> glyph

// A format 12 subtable is preferred because format 4 cannot hold characters above 0xFFFF, where
// many rare ideographs lie. With neither format the map is empty, which deriveFace treats as
// failure.
CharMap readCharMap(const QByteArray &table)
{
    const Reader r(table);
    const int count = r.u16(2);
    std::optional<qint64> format12, format4;
    for (int i = 0; i < count; ++i) {
        const int platform = r.u16(4 + 8 * i);
        const int encoding = r.u16(6 + 8 * i);
        const qint64 offset = r.u32(8 + 8 * i);
        const int format = r.u16(offset);
        if (format == 12 && (platform == 3 || platform == 0))
            format12 = offset;
        else if (format == 4 && (platform == 3 && encoding == 1))
            format4 = offset;
    }
    CharMap map;
    if (format12) {
        const qint64 groups = r.u32(*format12 + 12);
        for (qint64 g = 0; g < groups; ++g) {
            const qint64 at = *format12 + 16 + 12 * g;
            const quint32 first = r.u32(at), last = r.u32(at + 4), glyph = r.u32(at + 8);
            // The upper bound also ends the loop for a group whose last character is 0xFFFFFFFF,
            // where c would otherwise wrap to zero and never pass it.
            for (quint32 c = first; c <= last && c <= 0x10FFFF; ++c)
                map[c] = glyph + (c - first);
        }
    } else if (format4) {
        const qint64 t = *format4;
        const int segments = r.u16(t + 6) / 2;
        // The four arrays follow one another with two bytes per segment; the extra 2 skips a
        // padding word between the end and start codes.
        const qint64 ends = t + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                     ranges = deltas + 2 * segments;
        for (int s = 0; s < segments; ++s) {
            const quint32 end = r.u16(ends + 2 * s), start = r.u16(starts + 2 * s);
            const quint16 delta = r.u16(deltas + 2 * s), range = r.u16(ranges + 2 * s);
            // 0xFFFF is the end marker of the segment list, not a character to map.
            for (quint32 c = start; c <= end && c != 0xFFFF; ++c) {
                quint32 glyph = 0;
                if (range == 0) {
                    glyph = (c + delta) & 0xFFFF;
                } else {
                    // A non-zero range is a byte distance from its own position in the array to
                    // the segment's glyph list. Glyph 0 there means missing, so the delta is added
                    // only to other values.
                    glyph = r.u16(ranges + 2 * s + range + 2 * (c - start));
                    if (glyph)
                        glyph = (glyph + delta) & 0xFFFF;
                }
                if (glyph)
                    map[c] = glyph;
            }
        }
    }
    return map;
}

bool isIdeograph(quint32 c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Drops the characters below the ideographs that reach an ideograph's glyph.
void dropSharedGlyphs(CharMap &map)
{
    // The glyphs are collected first, since the ideographs come after the radicals in the ordered
    // map. For example, if U+2F24 and U+5927 share a glyph, U+2F24 is erased and U+5927 stays.
    QSet<quint32> ideographGlyphs;
    for (const auto &[c, glyph] : map) {
        if (isIdeograph(c))
            ideographGlyphs.insert(glyph);
    }
    for (auto it = map.begin(); it != map.end() && it->first < 0x3400;) {
        if (ideographGlyphs.contains(it->second))
            it = map.erase(it);
        else
            ++it;
    }
}

// One format 12 subtable, referred to as Unicode full repertoire and Windows UCS-4.
QByteArray charMapTable(const CharMap &map)
{
    struct Group { quint32 first, last, glyph; };
    std::vector<Group> groups;
    for (const auto &[c, glyph] : map) {
        // A group grows only while character and glyph both advance by one. Characters 0x41 to
        // 0x43 with glyphs 34 to 36 make one group; a gap in either sequence starts another.
        if (!groups.empty() && groups.back().last + 1 == c && groups.back().glyph + (c - groups.back().first) == glyph)
            groups.back().last = c;
        else
            groups.push_back({c, c, glyph});
    }
    Writer w;
    w.u16(0);
    w.u16(2);
    // Both records point to offset 20, just past the 4-byte header and two 8-byte records, so they
    // share one subtable.
    w.u16(0); w.u16(4); w.u32(20);
    w.u16(3); w.u16(10); w.u32(20);
    w.u16(12); w.u16(0);
    w.u32(quint32(16 + 12 * groups.size()));
    w.u32(0);
    w.u32(quint32(groups.size()));
    for (const Group &g : groups) {
        w.u32(g.first); w.u32(g.last); w.u32(g.glyph);
    }
    return w.data();
}

// Sums the data as big-endian 32-bit words, wrapping on overflow. The zero padding matches the
// padding writeFont puts after each table.
quint32 checksum(const QByteArray &data)
{
    QByteArray padded = data;
    while (padded.size() % 4)
        padded.append('\0');
    const Reader r(padded);
    quint32 sum = 0;
    for (qint64 i = 0; i < padded.size(); i += 4)
        sum += r.u32(i);
    return sum;
}

QByteArray writeFont(const Face &face)
{
    const quint32 count = quint32(face.tables.size());
    // The header needs search values based on the largest power of two not above the table count.
    // Ten tables give power 8 and log 3, hence 128, 3 and 160 - 128 = 32.
    quint32 power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    Writer w;
    w.u32(face.version);
    w.u16(count);
    w.u16(power * 16);
    w.u16(log);
    w.u16(count * 16 - power * 16);
    qint64 offset = 12 + 16 * qint64(count);
    qint64 headAt = -1;
    // The map iterates in ascending tag order, which the directory must have for binary search.
    // Both loops must use the same order, or the offsets would point to the wrong tables.
    for (const auto &[t, data] : face.tables) {
        w.u32(t);
        w.u32(checksum(data));
        w.u32(quint32(offset));
        w.u32(quint32(data.size()));
        if (t == tag("head"))
            headAt = offset;
        offset += (data.size() + 3) / 4 * 4;
    }
    for (const auto &entry : face.tables) {
        w.bytes(entry.second);
        w.pad4();
    }
    // The adjustment makes the whole file sum to a fixed constant. It must be computed last and
    // with its own field still zero, which deriveFace sees to beforehand.
    if (headAt >= 0)
        w.setU32(headAt + 8, 0xB1B0AFBA - checksum(w.data()));
    return w.data();
}

} // namespace

QByteArray deriveFace(const QByteArray &fontFile, const QString &family, const QString &newFamily)
{
    try {
        const Reader r(fontFile);
        QList<qint64> faces;
        // A collection lists the directory offset of each face after its header; a plain font has
        // a single directory at offset 0.
        if (r.u32(0) == tag("ttcf")) {
            const quint32 count = r.u32(8);
            for (quint32 i = 0; i < count; ++i)
                faces.append(r.u32(12 + 4 * qint64(i)));
        } else {
            faces.append(0);
        }
        for (qint64 dir : faces) {
            Face face = readFace(r, dir);
            if (!face.tables.count(tag("name")) || !face.tables.count(tag("cmap"))
                || nameOf(face.tables[tag("name")], 1) != family)
                continue;
            const QString style = nameOf(face.tables[tag("name")], 2);
            CharMap map = readCharMap(face.tables[tag("cmap")]);
            if (map.empty())
                return {};
            dropSharedGlyphs(map);
            face.tables[tag("cmap")] = charMapTable(map);
            face.tables[tag("name")] = nameTable(newFamily, style.isEmpty() ? QStringLiteral("Regular") : style);
            // A digital signature would no longer match the changed tables.
            face.tables.erase(tag("DSIG"));
            if (face.tables.count(tag("head")) && face.tables[tag("head")].size() >= 12)
                face.tables[tag("head")].replace(8, 4, QByteArray(4, '\0'));
            return writeFont(face);
        }
    } catch (const std::out_of_range &) {
    }
    return {};
}

namespace {

// Tries the usual Debian directory before searching the whole font tree, and gives an empty string
// when the file is in neither.
QString findFontFile(const QString &fileName)
{
    const QString debianPath = QStringLiteral("/usr/share/fonts/opentype/noto/") + fileName;
    if (QFile::exists(debianPath))
        return debianPath;
    QDirIterator it(QStringLiteral("/usr/share/fonts"), {fileName}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

bool registerFace(const QString &fileName)
{
    QFile file(findFontFile(fileName));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray derived = deriveFace(file.readAll(), kSystemFamily, kPrintFamily);
    return !derived.isEmpty() && QFontDatabase::addApplicationFontFromData(derived) >= 0;
}

} // namespace

QString printFamily()
{
    static QMutex mutex;
    static std::optional<bool> registered;
    QMutexLocker lock(&mutex);
    // Without a GUI application the system family is returned and nothing is remembered, so a
    // later call can still register the fonts. Once tried, the result is kept, failure included.
    if (!registered) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return kSystemFamily;
        const bool regular = registerFace(QStringLiteral("NotoSansCJK-Regular.ttc"));
        const bool bold = registerFace(QStringLiteral("NotoSansCJK-Bold.ttc"));
        // Both weights must register, otherwise regular and bold text alike use the system family.
        registered = regular && bold;
    }
    return *registered ? kPrintFamily : kSystemFamily;
}

} // namespace print::cjkfont
