/*
 * Holds the design of a report: bands with their objects, plus datasets and variables looked up by
 * name. Bands stay in the order they were added, which the layout follows among bands of one kind.
 * Detail headers and footers refer to a detail band, so that band has to be added first.
 */
#include "print/Report.h"
#include <stdexcept>

namespace print {

Report::Report() : m_fontFamily(defaultFontFamily()) {}

Report::~Report() = default;

Band &Report::addBand(BandKind kind, double heightMm, const QString &name)
{
    // Added this way they would have no detail band to follow, and the layout would not print
    // them.
    if (kind == BandKind::DetailHeader || kind == BandKind::DetailFooter)
        throw std::logic_error("detail headers and footers are added with their detail band");
    // Each band is allocated on its own, so references handed out earlier and the links to detail
    // bands survive growth of the list.
    m_bands.push_back(std::make_unique<Band>(kind, name, heightMm));
    return *m_bands.back();
}

Band &Report::addDetailHeader(Band &detail, double heightMm, const QString &name)
{
    if (detail.kind() != BandKind::Detail)
        throw std::logic_error("a detail header belongs to a detail band");
    m_bands.push_back(std::make_unique<Band>(BandKind::DetailHeader, name, heightMm, &detail));
    return *m_bands.back();
}

Band &Report::addDetailFooter(Band &detail, double heightMm, const QString &name)
{
    if (detail.kind() != BandKind::Detail)
        throw std::logic_error("a detail footer belongs to a detail band");
    m_bands.push_back(std::make_unique<Band>(BandKind::DetailFooter, name, heightMm, &detail));
    return *m_bands.back();
}

Band *Report::band(const QString &name) const
{
    for (const auto &band : m_bands) {
        if (band->name() == name)
            return band.get();
    }
    return nullptr;
}

Band *Report::masterBand() const
{
    // The layout takes its main rows from the first enabled master band; later ones do not print.
    for (const auto &band : m_bands) {
        if (band->kind() == BandKind::MasterData && band->isEnabled())
            return band.get();
    }
    return nullptr;
}

ReportObject *Report::object(const QString &name) const
{
    for (const auto &band : m_bands) {
        if (ReportObject *object = band->object(name))
            return object;
    }
    return nullptr;
}

TextObject *Report::text(const QString &name) const
{
    // Null both for an unknown name and for an object that is not a text.
    return dynamic_cast<TextObject *>(object(name));
}

void Report::setDataset(const QString &name, db::Dataset *dataset)
{
    m_datasets.insert(name, dataset);
}

db::Dataset *Report::dataset(const QString &name) const
{
    return m_datasets.value(name, nullptr);
}

QStringList Report::datasetNames() const
{
    return m_datasets.keys();
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    // The layout resolves Page, TotalPages, Line, Date, Time and DateTime itself, so values set
    // under these names do not reach the page.
    m_variables.insert(name, value);
}

QVariant Report::variable(const QString &name) const
{
    return m_variables.value(name);
}

void Report::clearVariables()
{
    m_variables.clear();
}

} // namespace print
