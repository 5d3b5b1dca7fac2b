/*
 * Ties input boxes to columns of a data set by name, without writing to the data set itself. load
 * copies the current row into the boxes, values collects the boxes into a map for saving, and
 * edited tells the form that the user changed something. m_loading is raised during load so that
 * filling the boxes is not taken for an edit.
 */
#include "RowBinding.h"
#include "db/Dataset.h"
#include "money/Money.h"
#include "ui/GuardedHandler.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace tillora {

namespace {

// A row being inserted is the current row even while the data set has no other.
bool hasCurrentRow(const db::Dataset &ds)
{
    return ds.isOpen() && (!ds.isEmpty() || ds.state() == db::Dataset::State::Insert);
}

// A column's value as a box shows it: amounts as plain decimals ("12.5").
QString shown(const db::Dataset &ds, const QString &column)
{
    // Without a current row or such a column the box is simply left blank.
    if (!hasCurrentRow(ds) || !ds.hasField(column))
        return {};
    const QVariant value = ds.fieldByName(column);
    if (value.isNull())
        return {};
    // holdsMoney is asked first because the result of fromStoredVariant is dereferenced unchecked.
    if (money::Money::holdsMoney(value))
        return money::Money::fromStoredVariant(value)->toString();
    return value.toString();
}

} // namespace

void RowBinding::bind(QLineEdit *edit, const QString &column, Blank blank)
{
    m_edits.append({edit, column, blank});
    // textEdited comes from typing only; a form that calls setText on a bound box does not cause
    // edited.
    ui::connectGuarded(edit, &QLineEdit::textEdited, this, [this] {
        if (!m_loading)
            emit edited();
    });
}

void RowBinding::bind(QCheckBox *box, const QString &column)
{
    m_checks.append({box, column});
    ui::connectGuarded(box, &QCheckBox::clicked, this, [this] {
        if (!m_loading)
            emit edited();
    });
}

void RowBinding::bind(QComboBox *box, const QString &column)
{
    m_combos.append({box, column});
    // This signal also fires when the program changes the text, so here the m_loading test is what
    // keeps load from starting an edit.
    ui::connectGuarded(box, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            emit edited();
    });
}

void RowBinding::load(const db::Dataset &ds)
{
    m_loading = true;
    for (const Edit &e : m_edits)
        e.edit->setText(shown(ds, e.column));
    for (const auto &[box, column] : m_checks)
        box->setChecked(hasCurrentRow(ds) && ds.hasField(column) && ds.asBoolean(column));
    for (const auto &[box, column] : m_combos) {
        const QString text = shown(ds, column);
        // A text that is not in the list gives -1, which leaves a fixed list with nothing chosen.
        const int index = box->findText(text);
        if (box->isEditable())
            box->setCurrentText(text);
        else
            box->setCurrentIndex(index);
    }
    m_loading = false;
}

QVariantMap RowBinding::values() const
{
    QVariantMap values;
    for (const Edit &e : m_edits) {
        const QString text = e.edit->text();
        // With Blank::Null, a box holding only blanks yields a null value; other text goes out as
        // typed, untrimmed.
        values.insert(e.column, e.blank == Blank::Null && text.trimmed().isEmpty() ? QVariant() : QVariant(text));
    }
    for (const auto &[box, column] : m_checks)
        values.insert(column, box->isChecked() ? 1 : 0);
    for (const auto &[box, column] : m_combos) {
        // A fixed list with nothing chosen stores nothing.
        const QString text = box->currentText();
        values.insert(column, box->isEditable() || !text.isEmpty() ? QVariant(text) : QVariant());
    }
    return values;
}

} // namespace tillora
