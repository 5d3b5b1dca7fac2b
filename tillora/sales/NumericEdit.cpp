/*
 * Line edit for a money amount, kept to two decimals. Reading goes through parse, writing through
 * formatted, and leaving the field rewrites its text in that form.
 */
#include "NumericEdit.h"
#include "money/NumberMask.h"
#include "ui/SelectAllOnFocus.h"
#include <QRegularExpressionValidator>

namespace tillora {

using money::Money;

NumericEdit::NumericEdit(QWidget *parent) : QLineEdit(parent)
{
    // An amount handed over: no sign, whole cents, at most twelve digits before the point.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,12}(\\.\\d{0,2})?")), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(Money());
    ui::selectAllOnFocus(this);
}

std::optional<Money> NumericEdit::parse(const QString &text)
{
    const std::optional<Money> amount = Money::parse(text);
    if (!amount)
        return std::nullopt;
    return amount->rounded(2);
}

Money NumericEdit::value() const
{
    // Text without a number reads as zero here, so callers that must tell an empty field from a
    // typed 0 need hasNumber.
    return parse(text()).value_or(Money());
}

bool NumericEdit::hasNumber() const
{
    return parse(text()).has_value();
}

void NumericEdit::setValue(Money value)
{
    setText(formatted(value));
}

QString NumericEdit::formatted(Money value)
{
    return *money::formatWithMask(value, QStringLiteral("#.00"));
}

void NumericEdit::focusOutEvent(QFocusEvent *event)
{
    // 12.5 becomes 12.50 on leaving; text that does not parse stays as typed.
    if (const std::optional<Money> amount = parse(text()))
        setValue(*amount);
    QLineEdit::focusOutEvent(event);
}

} // namespace tillora
