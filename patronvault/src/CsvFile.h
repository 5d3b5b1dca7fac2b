#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace patronvault::csv {

// One record of a CSV file: its fields as raw bytes, and the line it starts on (1-based).
struct Record {
    int line = 0;
    QList<QByteArray> fields;
};

// A file that is no CSV: why, and the line where it shows.
struct ParseError : std::runtime_error {
    ParseError(int atLine, const char *why) : std::runtime_error(why), line(atLine) {}
    int line;
};

// Splits CSV text (RFC 4180: comma separated, fields in double quotes may hold
// commas, line breaks and doubled quotes; CRLF or LF line ends) into records.
// A leading UTF-8 byte order mark and empty lines are skipped. Throws
// ParseError for a quote left open or text after a closing quote.
QList<Record> parse(const QByteArray &bytes);

// A field decoded as UTF-8; false when its bytes are no UTF-8.
bool decodeUtf8(const QByteArray &bytes, QString &text);

// One line of CSV (with its LF), each field quoted when it holds a comma, a
// quote, a line break or blanks at either end.
QByteArray formatLine(const QStringList &fields);

} // namespace patronvault::csv
