/*
 * Rules on plain text for codes and amounts, free of any form or data set. The Next… functions
 * count on from the last code, give the first one for empty input and nullopt at the upper limit.
 * The …Error functions return the message to show, or an empty string for acceptable text.
 */
#include "AdminRules.h"
#include "WholeNumber.h"
#include "money/Money.h"
#include <stdexcept>

namespace tillora {

namespace {

// A whole number in decimal digits, blanks around it allowed; throws naming the text.
int toInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument(QString("“%1”不是有效的整数").arg(text).toStdString());
    return value;
}

} // namespace

// "08" gives "09", "09" gives "10", "99" gives nullopt. Text that is no number throws.
std::optional<QString> NextCategoryCode(const QString &lastCode)
{
    if (lastCode.isEmpty())
        return QStringLiteral("01");
    const int next = toInteger(lastCode) + 1;
    if (next > 99)
        return std::nullopt;
    return next < 10 ? QStringLiteral("0") + QString::number(next) : QString::number(next);
}

std::optional<QString> NextItemSequence(const QString &lastItemCode)
{
    if (lastItemCode.isEmpty())
        return QStringLiteral("01");
    // Characters three and four are the sequence: "0507" gives "08", without the category in
    // front. A code too short to have them throws in toInteger.
    const int last = toInteger(lastItemCode.mid(2, 2));
    if (last >= 99)
        return std::nullopt;
    return QString::number(last + 1).rightJustified(2, u'0');
}

std::optional<QString> NextOperatorCode(const QString &lastCode)
{
    if (lastCode.isEmpty())
        return QStringLiteral("000001");
    const int next = toInteger(lastCode) + 1;
    if (next > 999999)
        return std::nullopt;
    return QString::number(next).rightJustified(6, u'0');
}

bool IsCategoryCode(const QString &code)
{
    // The size test must come first, as at() needs both characters. isDigit also accepts digits of
    // other scripts, which the 0x80 bound shuts out.
    return code.size() == 2 && code.at(0).isDigit() && code.at(1).isDigit() && code != QStringLiteral("00")
        && code.at(0).unicode() < 0x80 && code.at(1).unicode() < 0x80;
}

QString AmountError(const QString &label, const QString &text)
{
    // A blank amount is acceptable here, whereas WholeNumberError refuses blank text.
    if (text.trimmed().isEmpty())
        return {};
    if (!money::Money::parse(text.trimmed()))
        return QStringLiteral("%1必须是数字!!!").arg(label);
    return {};
}

QString WholeNumberError(const QString &label, const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("%1不能为空!!!").arg(label);
    return ParseWholeNumber(text) ? QString() : QStringLiteral("%1必须是整数!!!").arg(label);
}

} // namespace tillora
