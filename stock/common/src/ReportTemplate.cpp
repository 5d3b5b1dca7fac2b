/*
 * Turns the XML text of a report template into a print::Report in one forward pass. TemplateReader
 * goes down from the report element to its pages and bands and on to the texts and lines, adding
 * each object to the report as it is met. Attributes are read while the reader stands on a start
 * tag, and each element's reader then moves on to the matching end tag, which the loops above it
 * depend on. Small helpers check attribute values, and a problem found in the template stops the
 * whole reading with a TemplateError.
 */
#include "ReportTemplate.h"
#include "print/DisplayMask.h"
#include "print/PreparedReport.h"
#include <cmath>
#include <QColor>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <optional>

namespace stock {
namespace {

constexpr int kMaxCopies = 999;

class TemplateReader {
public:
    TemplateReader(const QByteArray &xml, const QString &source) : m_xml(xml), m_source(source) {}

    std::unique_ptr<print::Report> read()
    {
        auto report = std::make_unique<print::Report>();
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("the file holds no report"));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("the root element must be <report>, not <%1>").arg(m_xml.name()));
        readReport(*report);
        // readNextStartElement also returns false on broken XML, which ends the loops in
        // readReport and readBand like an end tag; without this test a file cut off halfway would
        // give a half-filled report.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return report;
    }

private:
    // Being noreturn, it can end functions that return a value, such as aggregate and flag. The
    // place is where the reader stands, so for a bad attribute it is near the end of the tag, not
    // at the attribute.
    [[noreturn]] void fail(const QString &why) const
    {
        const QString where = QStringLiteral("第%1行第%2列").arg(m_xml.lineNumber()).arg(m_xml.columnNumber());
        const QString name = m_source.isEmpty() ? QStringLiteral("报表模板") : QStringLiteral("报表模板%1").arg(m_source);
        throw TemplateError(QStringLiteral("%1%2有误：%3").arg(name, where, why));
    }

    // The fallback counts only for an absent attribute: an empty align gives an empty text, which
    // alignment refuses, and not left.
    QString text(const char *name, const QString &fallback = {}) const
    {
        const QXmlStreamAttributes attrs = m_xml.attributes();
        return attrs.hasAttribute(QLatin1String(name)) ? attrs.value(QLatin1String(name)).toString() : fallback;
    }

    bool has(const char *name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }

    double number(const char *name, std::optional<double> fallback = std::nullopt) const
    {
        if (!has(name)) {
            if (!fallback)
                fail(QStringLiteral("<%1> needs the attribute %2").arg(m_xml.name(), QLatin1String(name)));
            return *fallback;
        }
        bool ok = false;
        const double value = text(name).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            fail(QStringLiteral("%1=\"%2\" is not a number").arg(QLatin1String(name), text(name)));
        return value;
    }

    // A length that cannot be negative (widths, heights, margins, font sizes).
    double length(const char *name, std::optional<double> fallback = std::nullopt) const
    {
        const double value = number(name, fallback);
        if (value < 0)
            fail(QStringLiteral("%1=\"%2\" is negative").arg(QLatin1String(name), text(name)));
        return value;
    }

    // A whole number from low to high.
    int whole(const char *name, int low, int high, std::optional<double> fallback = std::nullopt) const
    {
        const double value = number(name, fallback);
        // For copies, from 1 to 999: 3 and 3.0 pass, 2.5 differs from its floor of 2, and 1000 is
        // too high. The range test also keeps the cast to int below from overflowing.
        if (value != std::floor(value) || value < low || value > high)
            fail(QStringLiteral("%1=\"%2\" is not a whole number from %3 to %4")
                     .arg(QLatin1String(name), text(name))
                     .arg(low)
                     .arg(high));
        return int(value);
    }

    bool flag(const char *name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        // Case and outer blanks do not matter, so TRUE is true, but an empty value is an error and
        // does not give the fallback.
        const QString value = text(name).trimmed().toLower();
        if (value == QLatin1String("true") || value == QLatin1String("1"))
            return true;
        if (value == QLatin1String("false") || value == QLatin1String("0"))
            return false;
        fail(QStringLiteral("%1=\"%2\" is neither true nor false").arg(QLatin1String(name), text(name)));
    }

    // An absent attribute fails here as well, so callers ask has first.
    QColor colour(const char *name) const
    {
        const QColor c = QColor::fromString(text(name));
        if (!c.isValid())
            fail(QStringLiteral("%1=\"%2\" is not a colour").arg(QLatin1String(name), text(name)));
        return c;
    }

    void readReport(print::Report &report)
    {
        // These attributes have to be read before the loop, which moves the reader off the report
        // tag.
        report.setTitle(text("title"));
        if (has("font"))
            report.setFontFamily(text("font"));
        report.setCopies(whole("copies", 1, kMaxCopies, 1));
        report.setPrintIfEmpty(flag("printIfEmpty", true));
        report.setPrintFirstPageHeader(flag("firstPageHeader", true));
        report.setPrintLastPageFooter(flag("lastPageFooter", true));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page"))
                readPage(report);
            else if (m_xml.name() == QLatin1String("band"))
                readBand(report);
            else
                fail(QStringLiteral("unknown element <%1> in <report>").arg(m_xml.name()));
        }
    }

    void readPage(print::Report &report)
    {
        print::PageSetup page;
        const QString orientation = text("orientation", QStringLiteral("portrait"));
        if (orientation == QLatin1String("landscape"))
            page.sizeMm = QSizeF(297.0, 210.0);
        else if (orientation != QLatin1String("portrait"))
            fail(QStringLiteral("orientation=\"%1\" is neither portrait nor landscape").arg(orientation));
        // Width and height override the size from the orientation one by one: landscape with width
        // 200 gives 200 by 210 mm.
        page.sizeMm = QSizeF(length("width", page.sizeMm.width()), length("height", page.sizeMm.height()));
        const double margin = length("margin", 10.0);
        // A side without its own value takes margin: margin 15 with left 20 gives 20 on the left
        // and 15 on the other three sides.
        page.marginsMm = QMarginsF(length("left", margin), length("top", margin), length("right", margin),
                                   length("bottom", margin));
        if (page.sizeMm.width() <= 0 || page.sizeMm.height() <= 0 || page.printableWidth() <= 0)
            fail(QStringLiteral("the page leaves no room to print"));
        report.setPage(page);
        // Goes to the end tag, so that the loop in readReport finds the next sibling; elements
        // inside the page element are ignored.
        m_xml.skipCurrentElement();
    }

    void readBand(print::Report &report)
    {
        // Built on the first call from the names the print library gives its kinds; a band kind
        // not in this list is refused in templates.
        static const QHash<QString, print::BandKind> kinds = [] {
            QHash<QString, print::BandKind> map;
            for (auto kind : {print::BandKind::PageHeader, print::BandKind::Title, print::BandKind::ColumnHeader,
                              print::BandKind::MasterData, print::BandKind::DetailHeader, print::BandKind::Detail,
                              print::BandKind::DetailFooter, print::BandKind::Summary, print::BandKind::PageFooter})
                map.insert(print::bandKindName(kind), kind);
            return map;
        }();
        const QString kindName = text("kind");
        if (!kinds.contains(kindName))
            fail(QStringLiteral("kind=\"%1\" is no band kind").arg(kindName));
        const print::BandKind kind = kinds.value(kindName);
        const double height = length("height");
        const QString name = text("name");
        print::Band *band = nullptr;
        if (kind == print::BandKind::DetailHeader || kind == print::BandKind::DetailFooter) {
            // The lookup sees only bands already added, so a detail band has to stand before its
            // headers and footers in the template.
            print::Band *detail = report.band(text("detail"));
            if (!detail || detail->kind() != print::BandKind::Detail)
                fail(QStringLiteral("detail=\"%1\" names no detail band above this one").arg(text("detail")));
            band = kind == print::BandKind::DetailHeader ? &report.addDetailHeader(*detail, height, name)
                                                         : &report.addDetailFooter(*detail, height, name);
        } else {
            band = &report.addBand(kind, height, name);
        }
        band->setDataset(text("dataset"));
        band->setReprintOnNewPage(flag("reprint", false));
        band->setEnabled(flag("enabled", true));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text"))
                readText(*band);
            else if (m_xml.name() == QLatin1String("line"))
                readLine(*band);
            else
                fail(QStringLiteral("unknown element <%1> in <band>").arg(m_xml.name()));
        }
    }

    Qt::Alignment alignment() const
    {
        // One horizontal and one vertical part are set, left and top by default; the names must
        // match exactly, in small letters.
        Qt::Alignment result;
        const QString h = text("align", QStringLiteral("left"));
        if (h == QLatin1String("left"))
            result |= Qt::AlignLeft;
        else if (h == QLatin1String("center"))
            result |= Qt::AlignHCenter;
        else if (h == QLatin1String("right"))
            result |= Qt::AlignRight;
        else
            fail(QStringLiteral("align=\"%1\" is not left, center or right").arg(h));
        const QString v = text("valign", QStringLiteral("top"));
        if (v == QLatin1String("top"))
            result |= Qt::AlignTop;
        else if (v == QLatin1String("middle"))
            result |= Qt::AlignVCenter;
        else if (v == QLatin1String("bottom"))
            result |= Qt::AlignBottom;
        else
            fail(QStringLiteral("valign=\"%1\" is not top, middle or bottom").arg(v));
        return result;
    }

    print::Aggregate aggregate() const
    {
        const QString name = text("aggregate");
        if (name == QLatin1String("sum")) return print::Aggregate::Sum;
        if (name == QLatin1String("count")) return print::Aggregate::Count;
        if (name == QLatin1String("avg")) return print::Aggregate::Average;
        if (name == QLatin1String("min")) return print::Aggregate::Min;
        if (name == QLatin1String("max")) return print::Aggregate::Max;
        fail(QStringLiteral("aggregate=\"%1\" is not sum, count, avg, min or max").arg(name));
    }

    void readText(print::Band &band)
    {
        // The position may be negative, the size may not; all four are required.
        const QRectF rect(number("x"), number("y"), length("width"), length("height"));
        const QString name = text("name");
        print::TextObject *object = nullptr;
        // The first attribute present decides the source: aggregate, then field, then variable,
        // else fixed text. With both aggregate and field the object is a total of that field.
        if (has("aggregate")) {
            object = &band.addTotal(name, rect, aggregate(), text("dataset"), text("field"));
            object->setResetAfterPrint(flag("reset", false));
        } else if (has("field")) {
            if (text("dataset").isEmpty())
                fail(QStringLiteral("a field needs its dataset"));
            object = &band.addField(name, rect, text("dataset"), text("field"));
        } else if (has("variable")) {
            object = &band.addVariable(name, rect, text("variable"));
        } else {
            object = &band.addText(name, rect);
        }
        // Has to come before the scale part, which copies the mask out of the object.
        object->setMask(text("mask"));
        if (has("scale")) {
            // The value is an exact decimal stored as an integer count of 10^-scale units.
            const double scaleValue = number("scale");
            if (scaleValue < 0 || scaleValue >= 10)
                fail(QStringLiteral("scale=\"%1\" is not between 0 and 9").arg(text("scale")));
            const int scale = int(scaleValue);
            const double divisor = std::pow(10.0, scale);
            const QString mask = object->mask();
            // Captures the divisor and mask by value, because the function runs after this call
            // has returned. With scale 2 the divisor is 100, so a stored 12345 becomes 123.45 and
            // is formatted again with the mask.
            object->onPrint = [divisor, mask](print::PrintedText &printed) {
                bool ok = false;
                const double stored = printed.value.toDouble(&ok);
                // A null or non-numeric value keeps the text it already has.
                if (printed.value.isNull() || !ok)
                    return;
                printed.value = stored / divisor;
                printed.text = print::formatValue(printed.value, mask);
            };
        }
        object->style().family = text("font");
        object->setFontSize(length("size", 12.0));
        object->setBold(flag("bold", false));
        object->style().italic = flag("italic", false);
        if (has("colour"))
            object->setColour(colour("colour"));
        object->setAlignment(alignment());
        object->setVisible(flag("visible", true));
        // Reads to the end tag, so no attribute of this element can be read after it; a child
        // element is an error.
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(m_xml.errorString());
        // Text inside a field, total or variable element is dropped, since what they print comes
        // from the data or the variable.
        if (object->source() == print::TextObject::Source::Fixed)
            object->setText(content);
    }

    void readLine(print::Band &band)
    {
        // The four coordinates are required and may be negative; the line width may be left out
        // and is then 0.2.
        auto &line = band.addLine(text("name"), QLineF(number("x1"), number("y1"), number("x2"), number("y2")),
                                  length("width", 0.2));
        if (has("colour"))
            line.setColour(colour("colour"));
        line.setVisible(flag("visible", true));
        m_xml.skipCurrentElement();
    }

    mutable QXmlStreamReader m_xml;
    QString m_source;
};

} // namespace

std::unique_ptr<print::Report> reportFromTemplate(const QByteArray &xml, const QString &source)
{
    return TemplateReader(xml, source).read();
}

std::unique_ptr<print::Report> reportFromTemplateFile(const QString &path)
{
    return reportFromTemplate(readTemplateFile(path), path);
}

QByteArray readTemplateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("无法读取报表模板%1：%2").arg(path, file.errorString()));
    // One byte past the bound tells a larger file (or a device without end) apart.
    const QByteArray bytes = file.read(kMaxTemplateBytes + 1);
    // The bound is 4 * 1024 * 1024 = 4194304 bytes: a file of just that size passes, one more byte
    // does not. An empty file passes here and fails in TemplateReader::read.
    if (bytes.size() > kMaxTemplateBytes)
        throw TemplateError(QStringLiteral("报表模板%1大于%2字节，不是报表模板。")
                                .arg(path)
                                .arg(kMaxTemplateBytes));
    return bytes;
}

} // namespace stock
