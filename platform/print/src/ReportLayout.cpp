// Lays a report out on pages (Report::prepare).
#include "print/DisplayMask.h"
#include "print/Report.h"
#include "db/Dataset.h"
#include <QDateTime>
#include <algorithm>
#include <map>

namespace print {
namespace {

// Running aggregate for one total object. Sum, minimum, maximum and count are kept side by side,
// so value() can give whichever the object asks for.
class Total {
public:
    void add(const QVariant &value, bool countRows)
    {
        if (countRows) {
            ++m_count;
            return;
        }
        // Nulls and non-numbers are skipped altogether: 4, null, 8 gives a sum of 12 and an
        // average of 6, not 4.
        if (!value.isValid() || value.isNull())
            return;
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return;
        // The first value seeds both ends; otherwise the initial 0 would win as the minimum of 5
        // and 7.
        m_min = m_count == 0 ? v : std::min(m_min, v);
        m_max = m_count == 0 ? v : std::max(m_max, v);
        m_sum += v;
        ++m_count;
    }

    // With nothing counted, sum and count give 0 and the others an invalid value, which also
    // avoids dividing by zero.
    QVariant value(Aggregate aggregate) const
    {
        switch (aggregate) {
        case Aggregate::Sum: return m_sum;
        case Aggregate::Count: return m_count;
        case Aggregate::Average: return m_count ? QVariant(m_sum / m_count) : QVariant();
        case Aggregate::Min: return m_count ? QVariant(m_min) : QVariant();
        case Aggregate::Max: return m_count ? QVariant(m_max) : QVariant();
        }
        return {};
    }

    void reset() { *this = Total(); }

private:
    double m_sum = 0;
    double m_min = 0;
    double m_max = 0;
    int m_count = 0;
};

bool isData(BandKind kind)
{
    return kind == BandKind::MasterData || kind == BandKind::Detail;
}

// Bands that do not count as page content. Titles and detail headers do count, so a band after
// them may still move to a new page.
bool isHeader(BandKind kind)
{
    return kind == BandKind::PageHeader || kind == BandKind::ColumnHeader || kind == BandKind::PageFooter;
}

QString totalPagesVariable()
{
    return QStringLiteral("TotalPages");
}

// One pass over a report, good for a single run() because counters and output are members. run()
// opens a page and places the bands from top to bottom; place() breaks the page when needed, and
// emitBand() writes a band's objects at m_y and moves m_y down. Texts showing the page total are
// filled in at the end.
class LayoutRun {
public:
    explicit LayoutRun(const Report &report) : m_report(report), m_now(QDateTime::currentDateTime())
    {
        for (const auto &band : report.bands()) {
            for (const auto &object : band->objects()) {
                auto *text = dynamic_cast<const TextObject *>(object.get());
                // The entry must exist before the first row, as accumulate() only visits totals
                // already in the map.
                if (text && text->source() == TextObject::Source::Total)
                    m_totals[text];
            }
        }
        // Lowest point for body bands: 297 mm of paper with a 10 mm margin and an 8 mm footer
        // gives 279.
        m_bottom = report.page().sizeMm.height() - report.page().marginsMm.bottom();
        for (const Band *footer : enabledBands(BandKind::PageFooter))
            m_bottom -= footer->height();
    }

    PreparedReport run()
    {
        m_out.title = m_report.title();
        m_out.page = m_report.page();
        m_out.fontFamily = m_report.fontFamily();
        m_out.copies = m_report.copies();

        const Band *master = m_report.masterBand();
        db::Dataset *masterData = master ? openDataset(master->dataset()) : nullptr;
        // A missing or closed dataset counts as empty. Leaving before startPage() gives a report
        // without pages, for which printOn() does nothing.
        if (master && !m_report.printIfEmpty() && (!masterData || masterData->isEmpty()))
            return m_out;

        startPage();
        for (const Band *title : enabledBands(BandKind::Title))
            place(*title);
        for (const Band *header : enabledBands(BandKind::ColumnHeader))
            place(*header);
        // A master with a dataset name prints once per row, its details after each. Without a name
        // it prints once, and with no master at all the details still print once.
        if (master && !master->dataset().isEmpty()) {
            walk(*master, masterData, [this] { printDetails(); });
        } else {
            if (master)
                place(*master);
            printDetails();
        }
        for (const Band *summary : enabledBands(BandKind::Summary))
            place(*summary);
        finishPage(true);
        // Comes after finishPage(), since the last footer may itself show the page total.
        fillTotalPages();
        return std::move(m_out);
    }

private:
    QList<const Band *> enabledBands(BandKind kind, const Band *detail = nullptr) const
    {
        QList<const Band *> list;
        for (const auto &band : m_report.bands()) {
            if (band->kind() == kind && band->isEnabled() && (!detail || band->detail() == detail))
                list.append(band.get());
        }
        return list;
    }

    db::Dataset *openDataset(const QString &name) const
    {
        db::Dataset *ds = name.isEmpty() ? nullptr : m_report.dataset(name);
        return ds && ds->isOpen() ? ds : nullptr;
    }

    // Prints `band` once per row of `ds` (none when it is closed or empty),
    // running `after` after each row; the cursor returns to where it was.
    template <typename Fn>
    void walk(const Band &band, db::Dataset *ds, Fn after)
    {
        if (!ds)
            return;
        const int saved = ds->recNo();
        int line = 0;
        for (ds->first(); !ds->eof(); ds->next()) {
            // Set before place(), so the Line variable already has this row's number, starting at
            // 1.
            m_line = ++line;
            place(band);
            after();
        }
        if (saved >= 0 && saved != ds->recNo())
            ds->moveTo(saved);
    }

    void printDetails()
    {
        // Detail rows overwrite m_line; the bands after them get the master's number back.
        const int masterLine = m_line;
        for (const Band *detail : enabledBands(BandKind::Detail)) {
            for (const Band *header : enabledBands(BandKind::DetailHeader, detail))
                place(*header);
            // While this is set, a page break repeats the detail's headers that ask for it. It is
            // cleared before the footers, so a footer that moves to a new page comes without them.
            m_openDetail = detail;
            walk(*detail, openDataset(detail->dataset()), [] {});
            m_openDetail = nullptr;
            for (const Band *footer : enabledBands(BandKind::DetailFooter, detail))
                place(*footer);
        }
        m_line = masterLine;
    }

    void startPage()
    {
        m_out.pages.append(PreparedPage());
        ++m_pageNo;
        m_pageHasContent = false;
        m_y = m_report.page().marginsMm.top();
        const bool repeated = m_pageNo > 1;
        if (repeated || m_report.printFirstPageHeader()) {
            // Uses emitBand() because place() could break the page again from within startPage().
            for (const Band *header : enabledBands(BandKind::PageHeader))
                emitBand(*header, repeated);
        }
        // On the first page run() places the column headers itself, after the title.
        if (!repeated)
            return;
        for (const Band *header : enabledBands(BandKind::ColumnHeader))
            emitBand(*header, true);
        if (m_openDetail) {
            for (const Band *header : enabledBands(BandKind::DetailHeader, m_openDetail)) {
                if (header->reprintOnNewPage())
                    emitBand(*header, true);
            }
        }
    }

    void finishPage(bool last)
    {
        if (last && !m_report.printLastPageFooter())
            return;
        // Footers start at m_bottom however short the content is, in the space the constructor set
        // aside.
        m_y = m_bottom;
        for (const Band *footer : enabledBands(BandKind::PageFooter))
            emitBand(*footer, m_pageNo > 1);
    }

    void place(const Band &band)
    {
        // A band that does not fit goes to the next page, unless the page
        // holds nothing but headers: then it could fit nowhere better.
        if (m_y + band.height() > m_bottom + 1e-6 && m_pageHasContent) {
            // The footer has to go out first: once startPage() has appended a page, emitBand()
            // writes there.
            finishPage(false);
            startPage();
        }
        // Done after the page break, so footer totals on the old page leave out the row that moved
        // on, and before emitBand(), so a running total in the band includes its own row.
        if (isData(band.kind()))
            accumulate(band.dataset());
        emitBand(band, false);
        if (!isHeader(band.kind()))
            m_pageHasContent = true;
    }

    void accumulate(const QString &datasetName)
    {
        db::Dataset *ds = openDataset(datasetName);
        if (!ds)
            return;
        for (auto &[object, total] : m_totals) {
            if (object->dataset() != datasetName)
                continue;
            const bool countRows = object->aggregate() == Aggregate::Count && object->field().isEmpty();
            total.add(countRows ? QVariant() : ds->fieldByName(object->field()), countRows);
        }
    }

    QVariant valueOf(const TextObject &text)
    {
        switch (text.source()) {
        case TextObject::Source::Fixed:
            return {};
        case TextObject::Source::Field: {
            db::Dataset *ds = openDataset(text.dataset());
            if (!ds || ds->isEmpty() || ds->eof())
                return {};
            return ds->fieldByName(text.field());
        }
        case TextObject::Source::Variable:
            return variable(text.variable());
        case TextObject::Source::Total:
            return m_totals[&text].value(text.aggregate());
        }
        return {};
    }

    QVariant variable(const QString &name) const
    {
        if (name == QLatin1String("Page"))
            return m_pageNo;
        if (name == totalPagesVariable())
            return {}; // known once every page is laid out
        if (name == QLatin1String("Line"))
            return m_line;
        if (name == QLatin1String("Date"))
            return m_now.date();
        if (name == QLatin1String("Time"))
            return m_now.time();
        if (name == QLatin1String("DateTime"))
            return m_now;
        return m_report.variable(name);
    }

    void emitBand(const Band &band, bool repeated)
    {
        PreparedPage &page = m_out.pages.last();
        const int bandIndex = int(page.bands.size());
        page.bands.append({band.name(), band.kind(), m_y, band.height(), repeated});
        // Object positions are relative to the band: with a left margin of 10 and the band at y
        // 40, an object at (5, 2) lands at (15, 42).
        const QPointF origin(m_report.page().marginsMm.left(), m_y);
        for (const auto &object : band.objects()) {
            if (!object->isVisible())
                continue;
            if (auto *line = dynamic_cast<const LineObject *>(object.get())) {
                page.lines.append({bandIndex, band.name(), line->name(), line->line().translated(origin),
                                   line->widthMm(), line->colour()});
                continue;
            }
            auto *text = dynamic_cast<const TextObject *>(object.get());
            if (!text)
                continue;
            PrintedText printed;
            printed.bandIndex = bandIndex;
            printed.band = band.name();
            printed.object = text->name();
            printed.rectMm = text->rect().translated(origin);
            printed.style = text->style();
            printed.value = valueOf(*text);
            printed.text = text->source() == TextObject::Source::Fixed
                               ? text->text()
                               : formatValue(printed.value, text->mask());
            // The sizes are read before the append, so they give the position this text will get:
            // on the third page with four texts already there, {2, 4}.
            if (text->source() == TextObject::Source::Variable && text->variable() == totalPagesVariable())
                m_totalPagesTexts.append({int(m_out.pages.size()) - 1, int(page.texts.size()), text});
            // Runs on the formatted text before it is stored; the value and text of a page total
            // are replaced later by fillTotalPages().
            if (text->onPrint)
                text->onPrint(printed);
            page.texts.append(printed);
            // Cleared right after printing, so a total in a detail footer starts from zero for the
            // next master row.
            if (text->source() == TextObject::Source::Total && text->resetAfterPrint())
                m_totals[text].reset();
        }
        m_y += band.height();
    }

    void fillTotalPages()
    {
        for (const auto &[page, index, object] : m_totalPagesTexts) {
            PrintedText &printed = m_out.pages[page].texts[index];
            printed.value = m_out.pageCount();
            printed.text = formatValue(printed.value, object->mask());
        }
    }

    // Holds positions instead of pointers, because the page and text lists may move their items as
    // they grow.
    struct PendingText {
        int page;
        int index;
        const TextObject *object;
    };

    const Report &m_report;
    // Taken once per run, so all pages show the same date and time.
    const QDateTime m_now;
    PreparedReport m_out;
    std::map<const TextObject *, Total> m_totals;
    QList<PendingText> m_totalPagesTexts;
    const Band *m_openDetail = nullptr;
    double m_y = 0;
    double m_bottom = 0;
    int m_pageNo = 0;
    int m_line = 0;
    bool m_pageHasContent = false;
};

} // namespace

// Each call makes a fresh run, so totals and page numbers start over. The report stays unchanged,
// but the cursors of its datasets move during the run.
PreparedReport Report::prepare() const
{
    return LayoutRun(*this).run();
}

} // namespace print
