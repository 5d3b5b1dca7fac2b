#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace money {

// An exact amount of money: a signed 64-bit count of ten-thousandths, the
// form every money column of the database stores (12.5 is 125000). Prices may
// use all four decimals; amounts (line amounts, totals, payments, balances)
// are rounded once to cents with rounded(2).
//
// Rounding is half away from zero everywhere. Results beyond
// ±999,999,999,999,999,999 ten-thousandths throw std::overflow_error; a zero
// divisor throws std::domain_error.
class Money {
public:
    static constexpr int kPlaces = 4;
    static constexpr qint64 kScale = 10000;
    static constexpr qint64 kLimit = 999'999'999'999'999'999; // as the stock decimals (platform/decimal)

    constexpr Money() = default;
    static Money fromStored(qint64 tenThousandths);
    static Money fromWhole(qint64 units);
    // A finite double taken at its 15 significant digits and rounded to four
    // decimals (0.1 + 0.2 gives 0.3); throws std::invalid_argument otherwise.
    static Money fromDouble(double value);
    // "12", "-3.5", ".50", "+7." ; more than four decimals round half away from
    // zero. No grouping, no exponent; nullopt for anything else.
    static std::optional<Money> parse(const QString &text);

    constexpr qint64 stored() const { return m_value; }
    double toDouble() const; // for drawing and charts only, never for sums

    Money rounded(int places) const; // places 0-4
    // this × numerator ÷ denominator with one rounding to `places`.
    Money mulDiv(qint64 numerator, qint64 denominator, int places = 2) const;
    Money times(qint64 factor) const; // exact

    Money operator-() const;
    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend constexpr auto operator<=>(Money, Money) = default;

    bool isZero() const { return m_value == 0; }
    bool isNegative() const { return m_value < 0; }

    // "12", "12.5", "-0.0001": the shortest exact text.
    QString toString() const;
    // Exactly `places` decimals after rounding: toString(2) of 2.675 is "2.68".
    QString toString(int places) const;

    // A QVariant holding the Money (what money fields of a data set hand out).
    QVariant toVariant() const;
    // The money a variant holds: a Money; NULL or invalid gives nullopt.
    // Stored columns: an integer (or integer text, as servers return sums)
    // counts ten-thousandths. Anything else throws std::invalid_argument:
    // no amount is stored as a binary fraction.
    static std::optional<Money> fromStoredVariant(const QVariant &value);
    // A value given as an amount in units (procedure parameters, typed
    // values): Money, integer, double (fromDouble) or text (parse).
    // NULL gives nullopt; anything unreadable throws std::invalid_argument.
    static std::optional<Money> fromAmountVariant(const QVariant &value);
    static bool holdsMoney(const QVariant &value);

private:
    constexpr explicit Money(qint64 value) : m_value(value) {}
    qint64 m_value = 0;
};

} // namespace money

Q_DECLARE_METATYPE(money::Money)
