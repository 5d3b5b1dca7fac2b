/*
 * Keeps a clamped integer position in step with an editable combo box. Arrow clicks and typed
 * numbers both end in setPosition(), which alone stores the position and announces it; only the
 * arrows write text back, so typing is not rewritten under the user's hands.
 */
#include "ui/UpDown.h"
#include <QComboBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

UpDown::UpDown(QWidget *parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
}

void UpDown::setAssociate(QComboBox *edit)
{
    m_edit = edit;
    connect(edit, &QComboBox::editTextChanged, this, &UpDown::followText);
}

void UpDown::setMin(int value)
{
    m_min = value;
    if (m_max < m_min)
        m_max = m_min;
    setPosition(m_position);
}

void UpDown::setMax(int value)
{
    m_max = value;
    if (m_min > m_max)
        m_min = m_max;
    setPosition(m_position);
}

void UpDown::setPosition(int value)
{
    // std::clamp needs min <= max, which setMin() and setMax() keep by moving the other bound:
    // setMin(150) on 0..100 gives 150..150 and position 150.
    const int clamped = std::clamp(value, m_min, m_max);
    if (clamped == m_position)
        return;
    m_position = clamped;
    emit positionChanged(m_position);
}

void UpDown::stepUp() { step(1); }
void UpDown::stepDown() { step(-1); }

void UpDown::step(int delta)
{
    setPosition(m_position + delta);
    // A changed text comes back through followText() with the value just stored; setPosition()
    // sees no change and the loop ends.
    if (m_edit)
        m_edit->setEditText(QString::number(m_position));
}

void UpDown::followText(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        setPosition(value);
}

} // namespace ui
