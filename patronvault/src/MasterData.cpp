/*
 * Moves master data between CSV files and database tables, in both directions. A load reads and
 * checks each given file in full before the database is touched, then stores the rows of the files
 * in one transaction and looks up the codes they refer to once the rows are in. The column
 * descriptions of masterdata::tables() steer each step: header, field checks, SQL and export. A
 * fault found in a file becomes a MasterDataError that names file, line and column, and it ends
 * the load. The export writes the header names and number forms that the load reads.
 */
#include "patronvault/MasterData.h"
#include "CsvFile.h"
#include "MasterDataTables.h"
#include "patronvault/StockDecimal.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <utility>

namespace patronvault {

namespace {

using masterdata::Blank;
using masterdata::Column;
using masterdata::Kind;
using masterdata::Table;

// Where a fault lies: the file, and the line and column when known.
struct Place {
    explicit Place(QString inFile, int atLine = 0, QString atColumn = {})
        : file(std::move(inFile)), line(atLine), column(std::move(atColumn))
    {
    }

    QString file;
    int line = 0;
    QString column;

    [[noreturn]] void fail(const QString &why) const
    {
        QString where = file;
        if (line > 0)
            where += QStringLiteral(", line %1").arg(line);
        if (!column.isEmpty())
            where += QStringLiteral(", column %1").arg(column);
        throw MasterDataError((where + QStringLiteral(": ") + why).toStdString());
    }
};

// A checked row of a file, its values ready to bind in column order.
struct Row {
    // The line in the file is kept because the database and reference faults turn up long after
    // the file was read.
    int line = 0;
    QVariantList values;
};

struct LoadedFile {
    QString name;
    // Points into the static list of tables(), so it is not owned here; its address serves as the
    // table's identity and its place in the load order.
    const Table *table = nullptr;
    QList<Row> rows;
};

// Turns a blank field into the value the column's rule gives; a null QVariant is stored as NULL.
// Only Blank::Refused ends in a fault.
QVariant blankValue(const Column &c, const Place &at)
{
    switch (c.blank) {
    case Blank::Refused: at.fail(QStringLiteral("a value is required"));
    case Blank::Null: return {};
    case Blank::Zero: return 0;
    case Blank::One: return 1;
    }
    return {};
}

// Gives the value in the form in which it is bound: text trimmed, whole numbers as int, decimals
// as scaled qint64. Blanks are settled first, so the checks per kind see at least one character.
QVariant checkedValue(const Column &c, const QString &field, const Place &at)
{
    const QString text = field.trimmed();
    if (text.isEmpty())
        return blankValue(c, at);
    switch (c.kind) {
    case Kind::Code:
    case Kind::Text:
        // Only codes refuse line breaks; a Text field may hold them. The trimming has already
        // taken off those at either end, so this finds the ones inside.
        if (c.kind == Kind::Code && (text.contains(u'\n') || text.contains(u'\r')))
            at.fail(QStringLiteral("a code cannot hold a line break"));
        if (text.size() > c.width)
            at.fail(QStringLiteral("\"%1\" is longer than %2 characters").arg(text).arg(c.width));
        return text;
    case Kind::Whole: {
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        // toInt also clears ok for a number too large for int, so an overflow gets the same
        // message as a letter.
        if (!ok || value < c.min || value > c.max)
            at.fail(QStringLiteral("\"%1\" is not a whole number from %2 to %3").arg(text).arg(c.min).arg(c.max));
        return value;
    }
    case Kind::Price:
    case Kind::PackageSize: {
        qint64 stored = 0;
        try {
            stored = decimalFromText(text);
        } catch (const std::exception &) {
            // The parser's own exception is replaced, so that the message carries the file, line
            // and column.
            at.fail(QStringLiteral("\"%1\" is not a number (write it as in 12.5)").arg(text));
        }
        if (c.kind == Kind::Price && stored < 0)
            at.fail(QStringLiteral("\"%1\" is below 0").arg(text));
        // Stored decimals count ten-thousandths, so decimalFromWhole(1) is 10000. A size of 12 is
        // stored as 120000 and leaves no remainder; 2.5 is stored as 25000, leaves 5000 and is
        // refused.
        if (c.kind == Kind::PackageSize && (stored <= 0 || stored % decimalFromWhole(1) != 0))
            at.fail(QStringLiteral("the package size \"%1\" is not a whole number above 0").arg(text));
        return stored;
    }
    }
    return {};
}

// Reads and checks one file; throws at its first fault.
LoadedFile readFile(const QString &path)
{
    LoadedFile loaded;
    loaded.name = QFileInfo(path).fileName();
    // One Place moves along with the reading. Its line and column must be set before each check,
    // or a fault would be reported at the previous spot.
    Place at(loaded.name);
    // The bare file name alone picks the table, so the folder does not matter but the spelling
    // does, including its case.
    loaded.table = masterdata::tableOfFile(loaded.name);
    if (!loaded.table) {
        at.fail(QStringLiteral("not a master data file (the files are %1)")
                    .arg(masterDataFiles().join(QStringLiteral(", "))));
    }
    const Table &table = *loaded.table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        at.fail(QStringLiteral("cannot be read: %1").arg(file.errorString()));
    QList<csv::Record> records;
    try {
        records = csv::parse(file.readAll());
    } catch (const csv::ParseError &e) {
        // The parser knows the line of a syntax fault but not the file, so the two are put
        // together here.
        at.line = e.line;
        at.fail(QString::fromLatin1(e.what()));
    }
    if (records.isEmpty())
        at.fail(QStringLiteral("has no header row"));

    // The header: every column once, in any order.
    const csv::Record &header = records.first();
    at.line = header.line;
    // Maps each table column to its field in the file, with -1 for "not seen yet". A users.csv
    // headed YongHuXM,YongHuBM,ZhuXiaoBZ gives {1, 0, 2}.
    QList<int> fieldOf(qsizetype(table.columns.size()), -1);
    for (qsizetype f = 0; f < header.fields.size(); ++f) {
        QString name;
        if (!csv::decodeUtf8(header.fields.at(f), name))
            at.fail(QStringLiteral("the header is not UTF-8 text (save the file as UTF-8)"));
        name = name.trimmed();
        qsizetype index = -1;
        for (qsizetype c = 0; c < qsizetype(table.columns.size()); ++c) {
            if (name == QLatin1String(table.columns.at(c).name))
                index = c;
        }
        at.column = name;
        if (index < 0)
            at.fail(QStringLiteral("no such column in %1").arg(QLatin1String(table.table)));
        // Without this check a second field of the same name would silently replace the first one.
        if (fieldOf.at(index) >= 0)
            at.fail(QStringLiteral("the column is named twice"));
        fieldOf[index] = int(f);
    }
    // Unknown and repeated names are refused above, so once this loop passes the header has
    // exactly as many fields as the table has columns.
    for (qsizetype c = 0; c < qsizetype(table.columns.size()); ++c) {
        at.column = QLatin1String(table.columns.at(c).name);
        if (fieldOf.at(c) < 0)
            at.fail(QStringLiteral("the column is missing from the header"));
    }

    // Maps each key seen so far to its line. It covers this file only; a key that is already in
    // the database is no fault, since store() updates that row.
    QHash<QString, int> keyLines;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const csv::Record &record = records.at(r);
        at.line = record.line;
        // A wrong field count concerns the whole line, so the column left over from the row before
        // must not appear in the message.
        at.column.clear();
        // Must come before the fields are read: fieldOf holds positions taken from the header, and
        // a shorter record would be indexed past its end.
        if (record.fields.size() != header.fields.size())
            at.fail(QStringLiteral("has %1 fields, the header %2").arg(record.fields.size()).arg(header.fields.size()));
        Row row{record.line, {}};
        QStringList key;
        for (qsizetype c = 0; c < qsizetype(table.columns.size()); ++c) {
            const Column &column = table.columns.at(c);
            at.column = QLatin1String(column.name);
            QString text;
            if (!csv::decodeUtf8(record.fields.at(fieldOf.at(c)), text))
                at.fail(QStringLiteral("not UTF-8 text (save the file as UTF-8)"));
            row.values << checkedValue(column, text, at);
            // Case is folded for the comparison only, so "ab1" and "AB1" clash while the row keeps
            // its code as written.
            if (c < table.keyColumns)
                key << row.values.last().toString().toCaseFolded();
        }
        at.column = QLatin1String(table.columns.at(table.keyColumns - 1).name);
        // The separator keeps the parts of a two-column key apart: "1" with "23" and "12" with "3"
        // would both join to "123" without it.
        const QString joined = key.join(QChar(0));
        if (const auto seen = keyLines.constFind(joined); seen != keyLines.constEnd())
            at.fail(QStringLiteral("the code %1 is on line %2 already")
                        .arg(row.values.at(table.keyColumns - 1).toString(), QString::number(*seen)));
        keyLines.insert(joined, record.line);
        loaded.rows << row;
    }
    return loaded;
}

// Adds the row, or updates the row with its key.
void store(db::Connection &conn, const Table &table, const Row &row)
{
    // Builds both statements in one pass. For users.csv the first is "UPDATE SR_Sys_User SET
    // YongHuXM = ?, ZhuXiaoBZ = ? WHERE YongHuBM = ?". Names come from the table description,
    // while field values are bound.
    QStringList keys, sets, names, marks;
    QVariantList keyValues, setValues;
    for (qsizetype c = 0; c < qsizetype(table.columns.size()); ++c) {
        const QString name = QLatin1String(table.columns.at(c).name);
        names << name;
        marks << QStringLiteral("?");
        if (c < table.keyColumns) {
            keys << name + QStringLiteral(" = ?");
            keyValues << row.values.at(c);
        } else {
            sets << name + QStringLiteral(" = ?");
            setValues << row.values.at(c);
        }
    }
    const QString tableName = QLatin1String(table.table);
    // The SET marks stand before the WHERE marks, so the values must be joined in that order too,
    // not in column order.
    const int updated = conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                         .arg(tableName, sets.join(QStringLiteral(", ")),
                                              keys.join(QStringLiteral(" AND "))),
                                     setValues + keyValues);
    // No row had the key, so it is new. The INSERT names the columns in table order, which is the
    // order of row.values.
    if (updated == 0)
        conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(tableName, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     row.values);
}

// Codes that name rows of other tables (a warehouse's keeper, a category's
// parent, a goods' categories) must name rows that are there.
void checkReferences(db::Connection &conn, const LoadedFile &file)
{
    // Has to run after the rows of all files are stored: a category may name a parent further down
    // in its own file. Codes may also name rows that were in the database before.
    const Table &table = *file.table;
    for (qsizetype c = 0; c < qsizetype(table.columns.size()); ++c) {
        const Column &column = table.columns.at(c);
        if (!column.refTable)
            continue;
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                .arg(QLatin1String(column.refTable), QLatin1String(column.refColumn));
        for (const Row &row : file.rows) {
            const QVariant code = row.values.at(c);
            // A blank optional code was stored as NULL and refers to nothing.
            if (code.isNull() || conn.scalar(sql, {code}).toLongLong() > 0)
                continue;
            Place(file.name, row.line, QLatin1String(column.name)).fail(
                QStringLiteral("%1 has no row with the code %2").arg(QLatin1String(column.refTable), code.toString()));
        }
    }
}

// The counterpart of checkedValue(): scaled decimals become decimal text again, and NULL becomes a
// blank field.
QString columnText(const Column &c, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (c.kind) {
    case Kind::Price:
    case Kind::PackageSize:
        return decimalToText(decimalFromColumn(value).value_or(0));
    case Kind::Whole:
        return QString::number(value.toLongLong());
    case Kind::Code:
    case Kind::Text:
        break;
    }
    return value.toString();
}

} // namespace

// Keeps the load order of tables(); the messages about unknown file names list the names from
// here.
QStringList masterDataFiles()
{
    QStringList names;
    for (const Table &t : masterdata::tables())
        names << QLatin1String(t.file);
    return names;
}

// Returns the number of rows stored, added and updated together. Reading comes first, so a fault
// in the last file is found before the first row is written and no transaction is open during the
// parsing.
int loadMasterData(db::Connection &conn, const QStringList &files)
{
    QList<LoadedFile> loaded;
    for (const QString &path : files) {
        LoadedFile file = readFile(path);
        for (const LoadedFile &other : loaded) {
            if (other.table == file.table)
                Place(file.name).fail(QStringLiteral("is given twice"));
        }
        loaded << file;
    }
    // In table order, so that the codes a file names are there before it is checked.
    std::sort(loaded.begin(), loaded.end(), [](const LoadedFile &a, const LoadedFile &b) { return a.table < b.table; });
    // Both passes share one transaction, because a missing reference shows only after the rows are
    // stored and must still end the load as a whole.
    return db::inTransaction(conn, [&] {
        int count = 0;
        for (const LoadedFile &file : loaded) {
            for (const Row &row : file.rows) {
                try {
                    store(conn, *file.table, row);
                } catch (const db::DbError &e) {
                    // Only here is the row behind a database error known, so the error is rethrown
                    // with its file and line.
                    Place(file.name, row.line).fail(QStringLiteral("the database refused the row: %1").arg(e.message()));
                }
                ++count;
            }
        }
        for (const LoadedFile &file : loaded)
            checkReferences(conn, file);
        return count;
    });
}

// Takes a bare file name, without a folder. A table without rows gives the header line alone.
QByteArray masterDataCsv(db::Connection &conn, const QString &fileName)
{
    const Table *table = masterdata::tableOfFile(fileName);
    if (!table)
        Place(fileName).fail(QStringLiteral("not a master data file (the files are %1)")
                                 .arg(masterDataFiles().join(QStringLiteral(", "))));
    // The names serve as CSV header and as SELECT list, so result column c belongs to table column
    // c. Sorting by the key gives the rows a fixed order.
    QStringList names, keys;
    for (qsizetype c = 0; c < qsizetype(table->columns.size()); ++c) {
        names << QLatin1String(table->columns.at(c).name);
        if (c < table->keyColumns)
            keys << names.last();
    }
    QByteArray out = csv::formatLine(names);
    conn.forEachRow(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                        .arg(names.join(QStringLiteral(", ")), QLatin1String(table->table), keys.join(QStringLiteral(", "))),
                    {}, [&](const QSqlQuery &q) {
                        QStringList fields;
                        for (qsizetype c = 0; c < qsizetype(table->columns.size()); ++c)
                            fields << columnText(table->columns.at(c), q.value(int(c)));
                        out += csv::formatLine(fields);
                    });
    return out;
}

} // namespace patronvault
