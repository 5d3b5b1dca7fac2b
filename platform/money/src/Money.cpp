/*
 * Keeps amounts exact by holding them as a whole number of ten-thousandths, so 2.675 is the
 * integer 26750. Typed text and doubles are both reduced to a string of decimal digits and meet in
 * fromDigits(), which rounds them to four decimals. Sums and whole-number products are formed in
 * 128 bits and go through checked(), which throws before a result outside ±kLimit could be
 * narrowed to 64 bits. Two functions read variants and differ on plain integers: one takes them as
 * stored ten-thousandths, the other as whole units.
 */
#include "money/Money.h"
#include "ScientificDigits.h"
#include "decimal/Decimal.h"
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace money {

namespace {

using Wide = __int128;

qint64 checked(Wide value)
{
    if (value > Money::kLimit || value < -Money::kLimit)
        throw std::overflow_error("金额超出范围");
    return static_cast<qint64>(value);
}

// A decimal given as digits with the position of the point (digits before
// it), rounded half away from zero to four decimals.
Money fromDigits(bool negative, const QString &digits, int integerDigits)
{
    Wide value = 0;
    const int keep = integerDigits + Money::kPlaces;
    // Positions past the last digit count as 0, so "12" with two integer digits runs six steps to
    // 120000. Testing the limit at each step keeps the 128-bit value from overflowing, however
    // long the digits are.
    for (int i = 0; i < keep; ++i) {
        const int digit = i >= 0 && i < digits.size() ? digits.at(i).digitValue() : 0;
        value = value * 10 + digit;
        if (value > Money::kLimit)
            throw std::overflow_error("金额超出范围");
    }
    // The first dropped digit alone decides: 1.00005 keeps 10000, meets a 5 and becomes 10001. A
    // negative keep means less than a tenth of a ten-thousandth, which stays 0. The increment may
    // pass the limit, hence the check on return.
    if (keep >= 0 && keep < digits.size() && digits.at(keep).digitValue() >= 5)
        ++value;
    return Money::fromStored(checked(negative ? -value : value));
}

// The whole number a variant of an integer type holds (within qint64).
std::optional<qint64> wholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short: {
        bool ok = false;
        const qint64 whole = value.toLongLong(&ok);
        return ok ? std::optional<qint64>(whole) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void registerConverters()
{
    // The static's initializer runs once, even with several threads, so repeated calls do not
    // register the converter again.
    static const bool registered = [] {
        QMetaType::registerConverter<Money, QString>([](const Money &m) { return m.toString(); });
        return true;
    }();
    (void)registered;
}

} // namespace

Money Money::fromStored(qint64 tenThousandths)
{
    return Money(checked(tenThousandths));
}

Money Money::fromWhole(qint64 units)
{
    return Money(decimal::decimalFromWhole(units));
}

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("金额不是有限的数值");
    if (value == 0)
        return {};
    // 0.1 + 0.2 arrives as 300000000000000 with no integer digits, which gives exactly 3000; the
    // binary noise lies beyond the 15th digit.
    const internal::ScientificDigits d = internal::scientificDigits(value);
    if (d.integerDigits < -5)
        return {};
    return fromDigits(value < 0, d.digits, d.integerDigits);
}

std::optional<Money> Money::parse(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    // The pattern lets either side of the point be empty, for ".50" and "+7."; this refuses both
    // being empty, as in "." or "-".
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    QString integer = m.captured(2);
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    try {
        return fromDigits(m.captured(1) == QLatin1String("-"), integer + m.captured(3), int(integer.size()));
    } catch (const std::overflow_error &) {
        // Text that is too large is reported like malformed text, whereas fromDouble() lets the
        // overflow through.
        return std::nullopt;
    }
}

double Money::toDouble() const
{
    return double(m_value) / kScale;
}

Money Money::rounded(int places) const
{
    return Money(decimal::decimalRound(m_value, places));
}

Money Money::mulDiv(qint64 numerator, qint64 denominator, int places) const
{
    // The scales of numerator and denominator cancel: value × numerator ÷ denominator.
    return Money(decimal::decimalMultiplyDivide(m_value, numerator, denominator, places));
}

Money Money::times(qint64 factor) const
{
    return Money(checked(Wide(m_value) * factor));
}

Money Money::operator-() const
{
    // Needs no range check because the limit is the same on both sides of zero.
    return Money(-m_value);
}

Money Money::operator+(Money other) const
{
    return Money(checked(Wide(m_value) + other.m_value));
}

Money Money::operator-(Money other) const
{
    return Money(checked(Wide(m_value) - other.m_value));
}

Money &Money::operator+=(Money other)
{
    return *this = *this + other;
}

Money &Money::operator-=(Money other)
{
    return *this = *this - other;
}

QString Money::toString() const
{
    // Four places guarantee a point in the text, so stripping zeros cannot eat into the integer
    // part: 120000 gives "12.0000", then "12.", then "12".
    QString text = toString(kPlaces);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString Money::toString(int places) const
{
    // The sign is taken from the rounded value, so -40 at two places prints "0.00". -50 rounds to
    // -100, whose remainder is padded to "0100" and cut to "01", giving "-0.01".
    const qint64 value = rounded(places).m_value;
    const quint64 magnitude = value < 0 ? quint64(-value) : quint64(value);
    QString text = QString::number(magnitude / kScale);
    if (places > 0)
        text += u'.' + QStringLiteral("%1").arg(magnitude % kScale, kPlaces, 10, QChar(u'0')).left(places);
    return value < 0 ? u'-' + text : text;
}

QVariant Money::toVariant() const
{
    // Must come before the variant is handed out, since QVariant::toString() depends on this
    // converter.
    registerConverters();
    return QVariant::fromValue(*this);
}

bool Money::holdsMoney(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Money>();
}

std::optional<Money> Money::fromStoredVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (holdsMoney(value))
        return value.value<Money>();
    if (const std::optional<qint64> stored = wholeNumber(value))
        return fromStored(*stored);
    // A server hands sums of BIGINT columns back as NUMERIC text.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 stored = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return fromStored(stored);
    }
    // Doubles end here too, as does text with a decimal point, because neither is a whole count of
    // ten-thousandths.
    throw std::invalid_argument("金额列中存放的不是以万分之一为单位的整数");
}

std::optional<Money> Money::fromAmountVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (holdsMoney(value))
        return value.value<Money>();
    // An integer 15 means 15 units here, stored as 150000; fromStoredVariant() would read it as
    // 0.0015.
    if (const std::optional<qint64> units = wholeNumber(value))
        return fromWhole(*units);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        if (const auto parsed = parse(value.toString()))
            return parsed;
        break;
    default:
        break;
    }
    throw std::invalid_argument("不是有效的金额");
}

} // namespace money
