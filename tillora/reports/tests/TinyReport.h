#pragma once
#include "TfrmRepBase.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/testing/TestDatabase.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tillora {

// The smallest report on the base form: the sales lines of a table, one row
// each, with a title, a column header and the page number.
class TinyReport : public TfrmRepBase {
public:
    explicit TinyReport(db::Connection &conn) : m_conn(conn)
    {
        SetGridColumns({{"name", "产品名称", {}, Qt::AlignLeft | Qt::AlignVCenter},
                        {"amount", "金额", "0.00", Qt::AlignRight | Qt::AlignVCenter}});
        auto &title = qrReport.addBand(print::BandKind::Title, 12, "title");
        title.addText("caption", {0, 0, 190, 8}, "小报表").setFontSize(21).setBold().setAlignment(Qt::AlignHCenter);
        auto &columns = qrReport.addBand(print::BandKind::ColumnHeader, 6, "columns");
        columns.addText("hName", {0, 0, 60, 5}, "产品名称");
        columns.addText("hAmount", {100, 0, 40, 5}, "金额").setAlignment(Qt::AlignRight);
        auto &rows = qrReport.addBand(print::BandKind::MasterData, 6, "rows");
        rows.setDataset(ReportData);
        rows.addField("name", {0, 0, 60, 5}, ReportData, "name");
        rows.addField("amount", {100, 0, 40, 5}, ReportData, "amount").setMask("0.00").setAlignment(Qt::AlignRight);
        auto &footer = qrReport.addBand(print::BandKind::PageFooter, 6, "footer");
        footer.addText("pageCaption", {0, 0, 12, 5}, "页码:");
        footer.addVariable("page", {12, 0, 10, 5}, "Page");
    }

    // Each build opens a new data set; one that fails leaves the last one bound.
    db::Dataset *GetReportDataSet() override
    {
        ++runs;
        auto ds = std::make_unique<db::Dataset>(&m_conn);
        ds->setSql("select name, amount from sales order by id");
        ds->open();
        m_datasets.push_back(std::move(ds));
        return m_datasets.back().get();
    }

    int runs = 0;

    using TfrmRepBase::SetDesignDataSet;

private:
    db::Connection &m_conn;
    std::vector<std::unique_ptr<db::Dataset>> m_datasets;
};

// A database of the selected engine with `sales` rows for the tiny report.
class ReportDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        TILLORA_REQUIRE_TEST_ENGINE();
        ASSERT_TRUE(dir.isValid());
        database = std::make_unique<db::testing::TestDatabase>(dir.path(), QString(), "report.sqlite");
        database->open(conn);
        conn.execute(conn.dialect().schemaStatement("create table sales (id integer primary key, name text, amount real)"));
    }

    void TearDown() override
    {
        conn.close();
        database.reset();
    }

    void addSales(int count)
    {
        for (int i = 1; i <= count; ++i)
            conn.execute("insert into sales (name, amount) values (?, ?)",
                         {QString("商品%1").arg(i, 2, 10, QChar('0')), i * 2.5});
    }

    QTemporaryDir dir;
    std::unique_ptr<db::testing::TestDatabase> database;
    db::Connection conn;
};

} // namespace tillora
