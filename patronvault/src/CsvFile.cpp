/*
 * Reads and writes CSV as bytes. parse walks the input once, collecting a field, then a record,
 * and counts lines so that an error can name the place. Its fields stay undecoded, and decodeUtf8
 * turns one into text and reports bad bytes. formatLine goes the other way and quotes a field
 * where parse would otherwise split it.
 */
#include "CsvFile.h"
#include <QStringDecoder>

namespace patronvault::csv {

namespace {

[[noreturn]] void fail(int line, const char *why)
{
    throw ParseError(line, why);
}

// A line with nothing on it still yields one empty field. A line with a lone comma yields two and
// is kept.
bool isBlankRecord(const Record &r)
{
    return r.fields.size() == 1 && r.fields.first().isEmpty();
}

} // namespace

QList<Record> parse(const QByteArray &bytes)
{
    QList<Record> records;
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const qsizetype n = bytes.size();
    int line = 1;
    Record record{line, {}};
    QByteArray field;
    bool quotedField = false;
    const auto endRecord = [&] {
        record.fields << field;
        if (!isBlankRecord(record))
            records << record;
        field.clear();
        quotedField = false;
        record = Record{line, {}};
    };
    while (i < n) {
        const char c = bytes.at(i);
        // A quote opens a quoted field just at the field's start; in ab"c it is ordinary text.
        if (c == '"' && field.isEmpty() && !quotedField) {
            // A quoted field runs to the next quote that is not doubled.
            const int opened = line;
            ++i;
            for (;;) {
                if (i >= n)
                    fail(opened, "a quoted field is not closed");
                const char q = bytes.at(i++);
                if (q == '"') {
                    // A doubled quote stands for one: "a""b" gives a"b.
                    if (i < n && bytes.at(i) == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                if (q == '\n')
                    ++line;
                field += q;
            }
            quotedField = true;
            if (i < n && bytes.at(i) != ',' && bytes.at(i) != '\n' && bytes.at(i) != '\r')
                fail(line, "text follows a closing quote");
            continue;
        }
        if (c == ',') {
            record.fields << field;
            field.clear();
            quotedField = false;
            ++i;
        } else if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n') {
            // Drops the CR of a CRLF; the LF then ends the record on the next pass. A CR without
            // an LF is kept as field text.
            ++i;
        } else if (c == '\n') {
            // Counted before endRecord, which stamps the next record with this line number.
            ++line;
            ++i;
            endRecord();
        } else {
            if (quotedField)
                fail(line, "text follows a closing quote");
            field += c;
            ++i;
        }
    }
    // Takes in a last line without a line end. After a final LF all three tests are false, so no
    // extra record appears.
    if (!field.isEmpty() || !record.fields.isEmpty() || quotedField)
        endRecord();
    return records;
}

bool decodeUtf8(const QByteArray &bytes, QString &text)
{
    // Stateless makes a character cut off at the end of the bytes an error instead of a remainder
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

QByteArray formatLine(const QStringList &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const QString &f = fields.at(i);
        const bool quote = f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r')
                           || (!f.isEmpty() && (f.front().isSpace() || f.back().isSpace()));
        if (!quote) {
            line += f.toUtf8();
            continue;
        }
        QString doubled = f;
        doubled.replace(u'"', QStringLiteral("\"\""));
        line += '"' + doubled.toUtf8() + '"';
    }
    line += '\n';
    return line;
}

} // namespace patronvault::csv
