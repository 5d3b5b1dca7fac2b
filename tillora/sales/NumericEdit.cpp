#include "NumericEdit.h"
#include "MoneyText.h"
#include <QRegularExpressionValidator>

NumericEdit::NumericEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d*")), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0);
}

bool NumericEdit::parse(const QString &text, double &value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok)
        value = v;
    return ok;
}

double NumericEdit::value() const
{
    double v = 0;
    return parse(text(), v) ? v : 0;
}

bool NumericEdit::hasNumber() const
{
    double v = 0;
    return parse(text(), v);
}

void NumericEdit::setValue(double value)
{
    setText(formatted(value));
}

QString NumericEdit::formatted(double value)
{
    const double cents = roundToCents(value);
    if (cents == 0)
        return QStringLiteral(".00");
    QString text = QString::number(cents, 'f', 2);
    // "#.00": the integer part shows no digit when it is zero.
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

void NumericEdit::focusOutEvent(QFocusEvent *event)
{
    double v = 0;
    if (parse(text(), v))
        setValue(v);
    QLineEdit::focusOutEvent(event);
}
