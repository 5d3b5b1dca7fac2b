/*
 * Checks the filter language for data sets: parseFilter turns a text into a filter, which is set
 * on a small table of four goods, and the codes of the rows left are compared. Malformed texts
 * must already fail in parseFilter, before a data set is involved. filterText does the reverse job
 * of quoting a value for use in such a text.
 */
#include "stock/FilterExpression.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace stock {
namespace {

class FilterExpressionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conn.setConnectionString("Data Source=" + dir.filePath("f.sqlite"));
        conn.open();
        conn.execute("CREATE TABLE goods (ShangPinBM TEXT, PinYinMa TEXT, LeiBieBM TEXT, KuCunShu INTEGER)");
        // The last row has a quote in its text and a NULL quantity, for the escaping and NULL
        // cases below.
        conn.execute("INSERT INTO goods VALUES ('0101', 'QDPJ', '01', 120000), ('0102', 'HNPJ', '01', 0), "
                     "('0201', 'ZHY', '02', -10000), ('0301', 'O''K', '03', NULL)");
        goods.setConnection(&conn);
        goods.setSql("SELECT * FROM goods ORDER BY ShangPinBM");
        goods.open();
    }

    // Setting a filter replaces the one before, so the cases do not build on each other.
    QStringList kept(const QString &filter)
    {
        goods.setFilter(parseFilter(filter));
        QStringList codes;
        for (goods.first(); !goods.eof(); goods.next())
            codes << goods.asString("ShangPinBM");
        return codes;
    }

    QTemporaryDir dir;
    db::Connection conn;
    db::Dataset goods;
};

TEST_F(FilterExpressionTest, ConditionsKeepTheMatchingRows)
{
    // Text compares without regard to case. In "like", * and % stand for any run of characters and
    // _ for one; after "starting with" they are ordinary characters, so 'Z_' does not find ZHY.
    // The NULL quantity of 0301 meets none of the number conditions, not even <> 0. In the case
    // with brackets 0101 is kept for its quantity of 120000 and 0102 for its HNPJ.
    const std::pair<QString, QStringList> cases[] = {
        {"", {"0101", "0102", "0201", "0301"}},
        {"   ", {"0101", "0102", "0201", "0301"}},
        {"LeiBieBM = '01'", {"0101", "0102"}},
        {"PinYinMa like 'qd*'", {"0101"}},
        {"PinYinMa LIKE '%PJ'", {"0101", "0102"}},
        {"PinYinMa like 'Z_Y'", {"0201"}},
        {"KuCunShu <> 0", {"0101", "0201"}},
        {"KuCunShu > 0 or KuCunShu < 0", {"0101", "0201"}},
        {"KuCunShu >= 0 and KuCunShu <= 120000", {"0101", "0102"}},
        {"LeiBieBM = '01' and (PinYinMa like 'H*' or KuCunShu > 100000)", {"0101", "0102"}},
        {"not LeiBieBM = '01'", {"0201", "0301"}},
        {"[PinYinMa] = 'o''k'", {"0301"}},
        {"LeiBieBM = '01' and PinYinMa like 'x*'", {}},
        {"PinYinMa starting with 'qd'", {"0101"}},
        {"PinYinMa starting with 'Z_'", {}},
        {"PinYinMa starting with '%'", {}},
        {"PinYinMa starting with 'o''K'", {"0301"}},
        {"LeiBieBM = '01' and PinYinMa STARTING WITH 'h'", {"0102"}},
    };
    for (const auto &[filter, codes] : cases)
        EXPECT_EQ(kept(filter), codes) << filter.toStdString();
}

TEST_F(FilterExpressionTest, NumbersCompareInUnitsOnDecimalFields)
{
    goods.setMoneyFields({"KuCunShu"}); // 120000 ten-thousandths read as 12
    // The data set is opened again so that the rows are loaded with the field marked as money.
    // Then -10000 reads as -1, which lies between -1.5 and 0.
    goods.close();
    goods.open();
    EXPECT_EQ(kept("KuCunShu > 10"), QStringList({"0101"}));
    EXPECT_EQ(kept("KuCunShu = 12"), QStringList({"0101"}));
    EXPECT_EQ(kept("KuCunShu < 0 and KuCunShu > -1.5"), QStringList({"0201"}));
}

TEST_F(FilterExpressionTest, MalformedTextsAreRefused)
{
    // Among these are a missing operator, value or field, an open quote or bracket, a dangling
    // "and", an unknown operator, text left over at the end and "starting" without "with".
    for (const char *text : {"LeiBieBM", "LeiBieBM = ", "= '01'", "LeiBieBM = '01", "(LeiBieBM = '01'",
                             "LeiBieBM = '01' and", "LeiBieBM ~ '01'", "LeiBieBM = '01' x",
                             "PinYinMa starting 'a'"})
        EXPECT_THROW(parseFilter(text), std::invalid_argument) << text;
}

TEST(FilterText, QuotesTheValue)
{
    EXPECT_EQ(filterText("ab"), "'ab'");
    // A quote inside the value is doubled, the form the parser reads back as one quote.
    EXPECT_EQ(filterText("o'k"), "'o''k'");
}

} // namespace
} // namespace stock
