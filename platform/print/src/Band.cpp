/*
 * Builds the contents of a report band and finds its objects again by name. The typed adders each
 * create one object, set its source and pass it to a shared template, which gives ownership to the
 * band and hands back a reference. Callers use that reference to go on setting style, mask or
 * alignment in the same statement.
 */
#include "print/Band.h"

namespace print {

// The names are fixed strings, independent of the display language; a value outside the
// enumeration gives an empty string.
QString bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader: return QStringLiteral("pageHeader");
    case BandKind::Title: return QStringLiteral("title");
    case BandKind::ColumnHeader: return QStringLiteral("columnHeader");
    case BandKind::MasterData: return QStringLiteral("masterData");
    case BandKind::DetailHeader: return QStringLiteral("detailHeader");
    case BandKind::Detail: return QStringLiteral("detail");
    case BandKind::DetailFooter: return QStringLiteral("detailFooter");
    case BandKind::Summary: return QStringLiteral("summary");
    case BandKind::PageFooter: return QStringLiteral("pageFooter");
    }
    return {};
}

Band::Band(BandKind kind, const QString &name, double heightMm, Band *detail)
    : m_kind(kind), m_name(name), m_height(heightMm), m_detail(detail)
{
}

// The reference is taken before the move, which leaves the pointer null. It stays good when the
// vector grows, because only the pointers are moved and not the objects.
template <typename T>
T &Band::add(std::unique_ptr<T> object)
{
    T &ref = *object;
    m_objects.push_back(std::move(object));
    return ref;
}

TextObject &Band::addText(const QString &name, const QRectF &rectMm, const QString &text)
{
    auto &object = add(std::make_unique<TextObject>(name, rectMm));
    object.setText(text);
    return object;
}

TextObject &Band::addField(const QString &name, const QRectF &rectMm, const QString &dataset,
                           const QString &field)
{
    auto &object = add(std::make_unique<TextObject>(name, rectMm));
    object.setField(dataset, field);
    return object;
}

TextObject &Band::addVariable(const QString &name, const QRectF &rectMm, const QString &variable)
{
    auto &object = add(std::make_unique<TextObject>(name, rectMm));
    object.setVariable(variable);
    return object;
}

TextObject &Band::addTotal(const QString &name, const QRectF &rectMm, Aggregate aggregate,
                           const QString &dataset, const QString &field)
{
    auto &object = add(std::make_unique<TextObject>(name, rectMm));
    object.setTotal(aggregate, dataset, field);
    return object;
}

LineObject &Band::addLine(const QString &name, const QLineF &lineMm, double widthMm)
{
    return add(std::make_unique<LineObject>(name, lineMm, widthMm));
}

// A rule is a horizontal line that starts at the band's left edge, so both ends share yMm.
LineObject &Band::addRule(const QString &name, double yMm, double widthMm, double lineWidthMm)
{
    return addLine(name, QLineF(0, yMm, widthMm, yMm), lineWidthMm);
}

// Names are not checked for duplicates when objects are added: the first one added wins, and an
// unknown name gives null.
ReportObject *Band::object(const QString &name) const
{
    for (const auto &object : m_objects) {
        if (object->name() == name)
            return object.get();
    }
    return nullptr;
}

} // namespace print
