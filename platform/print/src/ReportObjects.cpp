/*
 * Switches a text object between its sources and completes its alignment. The setter called last
 * decides which stored members the layout reads; field and total sources share the dataset and
 * field names.
 */
#include "print/ReportObjects.h"

namespace print {

void TextObject::setText(const QString &text)
{
    m_source = Source::Fixed;
    m_text = text;
}

void TextObject::setField(const QString &dataset, const QString &field)
{
    m_source = Source::Field;
    m_dataset = dataset;
    m_field = field;
}

void TextObject::setVariable(const QString &name)
{
    m_source = Source::Variable;
    m_variable = name;
}

void TextObject::setTotal(Aggregate aggregate, const QString &dataset, const QString &field)
{
    m_source = Source::Total;
    m_aggregate = aggregate;
    m_dataset = dataset;
    m_field = field;
}

TextObject &TextObject::setAlignment(Qt::Alignment alignment)
{
    // The caller may name one axis only: AlignRight alone becomes AlignRight with AlignTop.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignTop;
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    m_style.alignment = alignment;
    return *this;
}

} // namespace print
