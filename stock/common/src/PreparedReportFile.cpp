/*
 * Writes a laid-out report to XML and reads it back into the same structures. The root element
 * carries the title, font, copies and paper, and each page element below it lists bands, then
 * texts, then lines. Saving and the Reader class spell out the same element and attribute names
 * separately, so a change to one needs the same change in the other. Any failure on either side
 * leaves as a print::PrintError, so a caller gets a full report or none.
 */
#include "PreparedReportFile.h"
#include "print/PrintError.h"
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace stock {
namespace {

const QString kRoot = QStringLiteral("preparedReport");

// Adds attributes to the element just opened, so it has to run before that element's text is
// written.
void writeStyle(QXmlStreamWriter &xml, const print::TextStyle &style)
{
    xml.writeAttribute(QStringLiteral("font"), style.family);
    xml.writeAttribute(QStringLiteral("size"), QString::number(style.sizePx));
    xml.writeAttribute(QStringLiteral("bold"), style.bold ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("italic"), style.italic ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("colour"), style.colour.name(QColor::HexArgb));
    xml.writeAttribute(QStringLiteral("align"), QString::number(int(style.alignment)));
}

QString num(double value)
{
    return QString::number(value, 'g', 12);
}

// Walks the XML once from front to back. The device is not owned and must stay open until read()
// returns.
class Reader {
public:
    Reader(QIODevice *device, const QString &path) : m_xml(device), m_path(path) {}

    print::PreparedReport read()
    {
        print::PreparedReport report;
        // An empty file or one that is not XML ends up here too, because no start element is
        // found.
        if (!m_xml.readNextStartElement() || m_xml.name() != kRoot)
            fail(QStringLiteral("not a prepared report"));
        // Attributes belong to the element the reader stands on, so the root's must all be taken
        // before the loop moves on to the pages.
        report.title = str("title");
        report.fontFamily = str("fontFamily");
        // Anything below one copy is raised to 1 and a fraction is cut, so "0" gives 1 and "2.7"
        // gives 2.
        report.copies = qMax(1, int(dbl("copies")));
        report.page.sizeMm = QSizeF(dbl("width"), dbl("height"));
        report.page.marginsMm = QMarginsF(dbl("left"), dbl("top"), dbl("right"), dbl("bottom"));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("page"))
                fail(QStringLiteral("unexpected <%1>").arg(m_xml.name()));
            report.pages << readPage();
        }
        // The loop ends in the same way at the root's end tag and on broken XML; this check tells
        // them apart. It also covers errors met inside readPage, after which no further element is
        // returned.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return report;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw print::PrintError(QStringLiteral("无法打开%1（第%2行）：%3").arg(m_path).arg(m_xml.lineNumber()).arg(why));
    }

    // A missing attribute reads as an empty string. Text fields accept that, while dbl and integer
    // reject it, so every numeric attribute is required.
    QString str(const char *name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }

    double dbl(const char *name) const
    {
        bool ok = false;
        const double value = str(name).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("%1 is not a number").arg(QLatin1String(name)));
        return value;
    }

    // Stricter than dbl: "1.5" is refused rather than cut to 1.
    int integer(const char *name) const
    {
        bool ok = false;
        const int value = str(name).toInt(&ok);
        if (!ok)
            fail(QStringLiteral("%1 is not a whole number").arg(QLatin1String(name)));
        return value;
    }

    print::PreparedPage readPage()
    {
        print::PreparedPage page;
        // Each branch has to consume its element up to the end tag. Otherwise the next call would
        // meet that end tag, return false and finish the page early.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("band")) {
                const int kind = integer("kind");
                // The kind is stored as the enum's number, so renumbering BandKind would change
                // the meaning of files already saved. The check relies on PageHeader being the
                // lowest value and PageFooter the highest.
                if (kind < int(print::BandKind::PageHeader) || kind > int(print::BandKind::PageFooter))
                    fail(QStringLiteral("unknown band kind"));
                // The values are matched to the members of PrintedBand by position, so their order
                // here follows its declaration.
                page.bands << print::PrintedBand{str("name"), print::BandKind(kind), dbl("top"), dbl("height"),
                                                 str("repeated") == QLatin1String("1")};
                m_xml.skipCurrentElement();
            } else if (m_xml.name() == QLatin1String("text")) {
                print::PrintedText text;
                text.bandIndex = integer("bandIndex");
                text.band = str("band");
                text.object = str("object");
                text.rectMm = QRectF(dbl("x"), dbl("y"), dbl("width"), dbl("height"));
                text.style.family = str("font");
                text.style.sizePx = dbl("size");
                text.style.bold = str("bold") == QLatin1String("1");
                text.style.italic = str("italic") == QLatin1String("1");
                text.style.colour = QColor::fromString(str("colour"));
                text.style.alignment = Qt::Alignment(integer("align"));
                // Must come after the attributes, since it moves the reader to the end tag. That
                // also makes skipCurrentElement needless here; called as well, it would skip the
                // rest of the page.
                text.text = m_xml.readElementText();
                page.texts << text;
            } else if (m_xml.name() == QLatin1String("line")) {
                print::PrintedLine line;
                line.bandIndex = integer("bandIndex");
                line.band = str("band");
                line.object = str("object");
                line.lineMm = QLineF(dbl("x1"), dbl("y1"), dbl("x2"), dbl("y2"));
                line.widthMm = dbl("width");
                line.colour = QColor::fromString(str("colour"));
                page.lines << line;
                m_xml.skipCurrentElement();
            } else {
                fail(QStringLiteral("unexpected <%1>").arg(m_xml.name()));
            }
        }
        return page;
    }

    QXmlStreamReader m_xml;
    QString m_path;
};

} // namespace

void savePreparedReport(const print::PreparedReport &report, const QString &path)
{
    // Writes go to a temporary file that replaces the target only on commit. Leaving by an
    // exception before that keeps an existing report as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw print::PrintError(QStringLiteral("无法写入%1：%2").arg(path, file.errorString()));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    xml.writeAttribute(QStringLiteral("title"), report.title);
    xml.writeAttribute(QStringLiteral("fontFamily"), report.fontFamily);
    xml.writeAttribute(QStringLiteral("copies"), QString::number(report.copies));
    xml.writeAttribute(QStringLiteral("width"), num(report.page.sizeMm.width()));
    xml.writeAttribute(QStringLiteral("height"), num(report.page.sizeMm.height()));
    xml.writeAttribute(QStringLiteral("left"), num(report.page.marginsMm.left()));
    xml.writeAttribute(QStringLiteral("top"), num(report.page.marginsMm.top()));
    xml.writeAttribute(QStringLiteral("right"), num(report.page.marginsMm.right()));
    xml.writeAttribute(QStringLiteral("bottom"), num(report.page.marginsMm.bottom()));
    for (const print::PreparedPage &page : report.pages) {
        xml.writeStartElement(QStringLiteral("page"));
        for (const print::PrintedBand &band : page.bands) {
            xml.writeStartElement(QStringLiteral("band"));
            xml.writeAttribute(QStringLiteral("name"), band.name);
            xml.writeAttribute(QStringLiteral("kind"), QString::number(int(band.kind)));
            xml.writeAttribute(QStringLiteral("top"), num(band.topMm));
            xml.writeAttribute(QStringLiteral("height"), num(band.heightMm));
            xml.writeAttribute(QStringLiteral("repeated"), band.repeated ? QStringLiteral("1") : QStringLiteral("0"));
            xml.writeEndElement();
        }
        for (const print::PrintedText &text : page.texts) {
            xml.writeStartElement(QStringLiteral("text"));
            xml.writeAttribute(QStringLiteral("bandIndex"), QString::number(text.bandIndex));
            xml.writeAttribute(QStringLiteral("band"), text.band);
            // The three lists are written one after another; the Reader sorts elements by name, so
            // it would accept them mixed and keeps the order within each list.
            xml.writeAttribute(QStringLiteral("object"), text.object);
            xml.writeAttribute(QStringLiteral("x"), num(text.rectMm.x()));
            xml.writeAttribute(QStringLiteral("y"), num(text.rectMm.y()));
            xml.writeAttribute(QStringLiteral("width"), num(text.rectMm.width()));
            xml.writeAttribute(QStringLiteral("height"), num(text.rectMm.height()));
            writeStyle(xml, text.style);
            xml.writeCharacters(text.text);
            xml.writeEndElement();
        }
        for (const print::PrintedLine &line : page.lines) {
            xml.writeStartElement(QStringLiteral("line"));
            xml.writeAttribute(QStringLiteral("bandIndex"), QString::number(line.bandIndex));
            xml.writeAttribute(QStringLiteral("band"), line.band);
            xml.writeAttribute(QStringLiteral("object"), line.object);
            xml.writeAttribute(QStringLiteral("x1"), num(line.lineMm.x1()));
            xml.writeAttribute(QStringLiteral("y1"), num(line.lineMm.y1()));
            xml.writeAttribute(QStringLiteral("x2"), num(line.lineMm.x2()));
            xml.writeAttribute(QStringLiteral("y2"), num(line.lineMm.y2()));
            xml.writeAttribute(QStringLiteral("width"), num(line.widthMm));
            xml.writeAttribute(QStringLiteral("colour"), line.colour.name(QColor::HexArgb));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // After a write error the commit is not tried, so a partial file does not take the target's
    // place.
    if (xml.hasError() || !file.commit())
        throw print::PrintError(QStringLiteral("无法写入%1：%2").arg(path, file.errorString()));
}

print::PreparedReport loadPreparedReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw print::PrintError(QStringLiteral("无法打开%1：%2").arg(path, file.errorString()));
    // The file outlives the temporary Reader, which holds only a pointer to it.
    return Reader(&file, path).read();
}

} // namespace stock
