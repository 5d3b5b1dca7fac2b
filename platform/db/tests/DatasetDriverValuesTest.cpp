// A data set holds exactly what the engine's Qt driver reads for the same
// statement: each value's type, null-ness and value, the column names, and the
// message of a statement that fails.
#include "TempDatabase.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include <QDate>
#include <QSqlRecord>
#include <cstring>

using db::Dataset;
using db::DbError;

// Runs each Case twice on the same connection, once through conn.query() as the reference and once
// through a Dataset. No expected values are written down, so a case only has to be valid SQL for
// the engine in use.
class DatasetDriverValues : public TempDatabaseTest {
protected:
    struct Case {
        const char *sql;
        QVariantList params;
    };

    // The statement through the driver and through a data set, compared.
    void expectSameAsDriver(const Case &c)
    {
        SCOPED_TRACE(c.sql);
        QSqlQuery query = conn.query(c.sql, c.params);
        QStringList names;
        for (int i = 0; i < query.record().count(); ++i)
            names << query.record().fieldName(i);
        // The driver's rows are copied out in full before the data set opens, so the two reads do
        // not interleave.
        QList<QVariantList> expected;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < names.size(); ++i)
                row << query.value(i);
            expected << row;
        }

        Dataset ds(&conn);
        ds.setSql(c.sql);
        ds.setParamValues(c.params);
        ds.open();
        EXPECT_EQ(ds.fieldNames(), names);
        // Fatal on a mismatch, because the loop below advances the data set once per expected row
        // and relies on equal counts.
        ASSERT_EQ(ds.recordCount(), expected.size());
        for (const QVariantList &row : expected) {
            for (int i = 0; i < row.size(); ++i) {
                SCOPED_TRACE(names[i].toStdString() + " of row " + std::to_string(ds.recNo()));
                const QVariant value = ds.fieldByName(names[i]);
                // Types are compared on their own because QVariant's == converts between numeric
                // types, so an integer 1 would equal a double 1.0.
                EXPECT_EQ(value.metaType(), row[i].metaType());
                EXPECT_EQ(value.isNull(), row[i].isNull());
                EXPECT_EQ(value, row[i]);
                if (row[i].typeId() == QMetaType::Double) {
                    // The == operator treats 0.0 and -0.0 as equal, so the bytes are compared as
                    // well.
                    const double a = value.toDouble(), b = row[i].toDouble();
                    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0); // -0.0 stays -0.0
                }
            }
            ds.next();
        }
    }

    // The message of a failing statement, through the driver and through a data set.
    void expectSameFailure(const Case &c)
    {
        SCOPED_TRACE(c.sql);
        QString driverMessage;
        try {
            conn.query(c.sql, c.params);
        } catch (const DbError &e) {
            driverMessage = e.message();
        }
        // Stays empty if the driver accepted the statement, in which case there is no message to
        // compare and the test stops here.
        ASSERT_FALSE(driverMessage.isEmpty());
        Dataset ds(&conn);
        ds.setSql(c.sql);
        ds.setParamValues(c.params);
        try {
            ds.open();
            // Records a failure without throwing or returning, so the isOpen() check below still
            // runs.
            ADD_FAILURE() << "the data set opened";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), driverMessage);
        }
        EXPECT_FALSE(ds.isOpen());
    }
};

TEST_F(DatasetDriverValues, ValuesNamesAndBoundParametersReadAsTheDriverReadsThem)
{
    conn.execute("CREATE TABLE 混合 (k INTEGER PRIMARY KEY, v TEXT, w DOUBLE PRECISION)");
    // Row 2 holds an empty string and row 3 a NULL in the same column, which must stay distinct.
    conn.execute("INSERT INTO 混合 VALUES (1, '啤酒', 2.5), (2, '', NULL), (3, NULL, -1e300)");
    // Covers column names with a dot and with an embedded quote, a parameter inside a wider query,
    // aggregates, and a result without rows, where the names must still agree.
    const Case cases[] = {
        {"SELECT k, v, w, k * 2 AS 二倍, v || 'x' AS 连, 1 AS \"a.b\", 2 AS \"q\"\"uote\" FROM 混合 ORDER BY k", {}},
        {"SELECT t.k FROM (SELECT k FROM 混合) t WHERE t.k > ? ORDER BY 1", {1}},
        {"SELECT count(*), min(w), max(v) FROM 混合", {}},
        {"SELECT k FROM 混合 WHERE k > 99", {}},
    };
    for (const Case &c : cases)
        expectSameAsDriver(c);
    if (embedded()) {
        // These lean on SQLite's literals and typing: 1e999 overflows to infinity, and the CASE
        // column yields an integer, a text and a real in successive rows, so type belongs to the
        // value and not to the column. The byte array is given its length of 3 because it begins
        // with a zero byte.
        const Case sqliteOnly[] = {
            {"SELECT X'00FF10' AS b, X'' AS e, -0.0 AS z, 9223372036854775807 AS big, 1e999 AS inf, [x y] FROM "
             "(SELECT 1 AS [x y])", {}},
            {"SELECT ? AS a, ? AS b, ? AS c, ? AS d, ? AS e, ? AS f, ? AS g, ? AS h",
             {QVariant(), true, 7, qlonglong(1) << 40, 2.25, QStringLiteral("文字"), QDate(2024, 1, 2), QString()}},
            {"SELECT ? AS blob, ? AS unsigned", {QByteArray("\0\1\2", 3), 5u}},
            {"SELECT CASE k WHEN 1 THEN 1 WHEN 2 THEN 'two' ELSE 3.5 END AS mixed FROM 混合 ORDER BY k", {}},
        };
        for (const Case &c : sqliteOnly)
            expectSameAsDriver(c);
    }
}

TEST_F(DatasetDriverValues, FailingStatementsGiveTheDriversMessage)
{
    const Case cases[] = {
        {"SELEC 1", {}},
        {"SELECT * FROM 不存在", {}},
    };
    for (const Case &c : cases)
        expectSameFailure(c);
    if (embedded()) {
        expectSameFailure({"SELECT 1; SELECT 2", {}});
        // The argument works out to the smallest 64-bit integer, which has no positive
        // counterpart, so the statement prepares but overflows when its row is computed.
        expectSameFailure({"SELECT abs(-9223372036854775807 - 1)", {}}); // fails while stepping
    }
}
