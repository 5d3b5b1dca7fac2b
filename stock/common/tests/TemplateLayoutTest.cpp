// Every shipped report template filled with long values (15-character bill
// numbers, full times, long names, large amounts) and painted on a picture:
// no text runs into another text or a rule.
#include "stock/testing/StockFixture.h"
#include "ReportTemplate.h"
#include "db/Dataset.h"
#include "print/testing/LayoutCheck.h"
#include "ui/testing/Screenshot.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>

namespace stock {
namespace {

using testing::StockFixture;

// What a template names: its data sets with their fields (true: a number in
// ten-thousandths) and its variables.
struct TemplateNames {
    QMap<QString, QMap<QString, bool>> fields;
    QStringList variables;
};

// A file that cannot be opened gives empty names. A parse error also makes atEnd() true, so the
// loop ends with the names read so far.
TemplateNames namesIn(const QString &path)
{
    TemplateNames names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString dataset = a.value("dataset").toString();
        const QString field = a.value("field").toString();
        // A field can appear in several elements. Once one of them has a scale the field stays a
        // number, because the earlier flag is or-ed in; a new entry starts as false.
        if (!dataset.isEmpty() && !field.isEmpty())
            names.fields[dataset][field] = names.fields[dataset][field] || a.hasAttribute("scale");
        if (a.hasAttribute("variable"))
            names.variables << a.value("variable").toString();
    }
    return names;
}

// A long value of the kind the field name tells.
QVariant longValue(const QString &field, bool number, int row)
{
    // Tested before the names, so a scaled field is a number whatever its name ends with.
    if (number)
        return qlonglong(98765432LL + row); // 9,876.5432
    // Three rows give 98, 99 and 100, so the width changes from two to three digits.
    if (field == "MingXiXL")
        return row + 98;
    // Row 0 gives 202612180000001: eight digits of date and seven of padded counter.
    if (field.endsWith("DH"))
        return QStringLiteral("20261218%1").arg(row + 1, 7, 10, QChar('0')); // 15 characters
    if (field == "XiaoQi")
        return QStringLiteral("2027-12-31");
    // The remainder keeps the last digit single, so the seconds stay between 50 and 59.
    if (field.endsWith("RQ") || field.endsWith("SJ"))
        return QStringLiteral("2026-12-18 23:59:5%1").arg(row % 10);
    if (field.endsWith("BM") || field == "PiHao")
        return QStringLiteral("20261218%1").arg(row + 1, 4, 10, QChar('0'));
    if (field == "DanWei")
        return QStringLiteral("箱(24)");
    return QStringLiteral("青岛纯生啤酒五百毫升装%1号").arg(row + 1);
}

class TemplateLayout : public StockFixture {};

TEST_F(TemplateLayout, EveryShippedTemplateKeepsItsTextsApart)
{
    const QStringList templates = QDir(QStringLiteral(TILLORA_SOURCE_DIR "/stock/common/templates")).entryList({"*.fr3"}, QDir::Files);
    // An empty list would pass the loop without testing anything. A template added to the folder
    // is picked up by itself, but this number has to follow.
    ASSERT_EQ(templates.size(), 7);
    for (const QString &name : templates) {
        SCOPED_TRACE(name.toStdString());
        shipTemplate(name);
        const QString path = dir.filePath("Report/" + name);
        const TemplateNames names = namesIn(path);
        std::unique_ptr<print::Report> report = reportFromTemplateFile(path);
        // The report is handed plain pointers to these data sets, so they are kept until the pages
        // have been prepared and checked.
        std::vector<std::unique_ptr<db::Dataset>> datasets;
        for (auto set = names.fields.begin(); set != names.fields.end(); ++set) {
            const QString table = "t_layout_" + set.key();
            QStringList columns, marks;
            // Columns and marks are collected in the map's key order. The values below use the
            // same order, which the INSERT relies on because it names no columns.
            for (auto f = set->begin(); f != set->end(); ++f) {
                columns << admin.dialect().quoteIdentifier(f.key()) + (f.value() ? " BIGINT" : " TEXT");
                marks << "?";
            }
            // The database is kept through the loop, and two templates may name the same data set
            // with different fields.
            admin.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
            admin.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(", ")));
            // The bill header is a single row. Other sets get three, so that neighbouring lines
            // are checked against each other.
            const int rowCount = set.key() == "frxBillMaster" ? 1 : 3;
            for (int row = 0; row < rowCount; ++row) {
                QVariantList values;
                for (auto f = set->begin(); f != set->end(); ++f)
                    values << longValue(f.key(), f.value(), row);
                admin.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(", ")), values);
            }
            datasets.push_back(std::make_unique<db::Dataset>(&admin));
            datasets.back()->setSql("SELECT * FROM " + table);
            // Opened after the inserts, so that the query finds the rows.
            datasets.back()->open();
            report->setDataset(set.key(), datasets.back().get());
        }
        for (const QString &variable : names.variables)
            report->setVariable(variable, QStringLiteral("2026-12-01 至 2026-12-31 中央吧台仓库"));
        const print::PreparedReport prepared = report->prepare();
        // Without a page there would be no faults to find, and pageImage() below needs page 0.
        ASSERT_GT(prepared.pageCount(), 0);
        // The faults are joined and compared with an empty text, so a failure prints every one of
        // them.
        EXPECT_EQ(print::testing::layoutFaults(prepared).join(u'\n').toStdString(), "");
        ui::testing::saveScreenshot(print::testing::pageImage(prepared, 0), "template-" + QFileInfo(name).baseName());
    }
}

} // namespace
} // namespace stock
