#include "stock/FilterExpression.h"
#include <QRegularExpression>
#include <optional>
#include <stdexcept>

namespace stock {
namespace {

using Predicate = db::Dataset::RowPredicate;

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like, StartingWith };

struct Constant {
    bool isNumber = false;
    QString text;
    double number = 0.0;
};

// Three-way comparison of a field value with a constant; nullopt when the
// value is NULL (a NULL matches no condition).
std::optional<int> compare(const QVariant &value, const Constant &constant)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (constant.isNumber) {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return v < constant.number ? -1 : (v > constant.number ? 1 : 0);
    }
    const int c = QString::compare(value.toString(), constant.text, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QRegularExpression likePattern(const QString &pattern)
{
    QString rx;
    for (const QChar c : pattern) {
        if (c == u'*' || c == u'%')
            rx += QStringLiteral(".*");
        else if (c == u'_')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

class Parser {
public:
    explicit Parser(const QString &text) : m_text(text) {}

    Predicate parse()
    {
        Predicate result = parseOr();
        skipBlanks();
        if (m_pos < m_text.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(m_text.mid(m_pos)));
        return result;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw std::invalid_argument(
            QStringLiteral("Invalid filter \"%1\": %2.").arg(m_text, why).toStdString());
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // Takes the keyword when it stands next as a whole word.
    bool keyword(const QString &word)
    {
        skipBlanks();
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_pos + word.size();
        if (end < m_text.size() && (m_text.at(end).isLetterOrNumber() || m_text.at(end) == u'_'))
            return false;
        m_pos = end;
        return true;
    }

    Predicate parseOr()
    {
        Predicate left = parseAnd();
        while (keyword(QStringLiteral("or"))) {
            Predicate right = parseAnd();
            left = [left, right](const db::Dataset &ds, int row) { return left(ds, row) || right(ds, row); };
        }
        return left;
    }

    Predicate parseAnd()
    {
        Predicate left = parseFactor();
        while (keyword(QStringLiteral("and"))) {
            Predicate right = parseFactor();
            left = [left, right](const db::Dataset &ds, int row) { return left(ds, row) && right(ds, row); };
        }
        return left;
    }

    Predicate parseFactor()
    {
        if (keyword(QStringLiteral("not"))) {
            Predicate inner = parseFactor();
            return [inner](const db::Dataset &ds, int row) { return !inner(ds, row); };
        }
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'(') {
            ++m_pos;
            Predicate inner = parseOr();
            skipBlanks();
            if (m_pos >= m_text.size() || m_text.at(m_pos) != u')')
                fail(QStringLiteral("missing \")\""));
            ++m_pos;
            return inner;
        }
        return parseCondition();
    }

    QString parseField()
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'[') {
            const qsizetype end = m_text.indexOf(u']', m_pos);
            if (end < 0)
                fail(QStringLiteral("missing \"]\""));
            const QString name = m_text.mid(m_pos + 1, end - m_pos - 1).trimmed();
            m_pos = end + 1;
            if (name.isEmpty())
                fail(QStringLiteral("empty field name"));
            return name;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_'))
            ++m_pos;
        if (m_pos == start)
            fail(QStringLiteral("a field name is missing at position %1").arg(start + 1));
        return m_text.mid(start, m_pos - start);
    }

    Op parseOp()
    {
        skipBlanks();
        static const QList<QPair<QString, Op>> ops = {
            {QStringLiteral("<>"), Op::Ne}, {QStringLiteral("!="), Op::Ne}, {QStringLiteral("<="), Op::Le},
            {QStringLiteral(">="), Op::Ge}, {QStringLiteral("="), Op::Eq},  {QStringLiteral("<"), Op::Lt},
            {QStringLiteral(">"), Op::Gt}};
        for (const auto &[symbol, op] : ops) {
            if (m_text.mid(m_pos, symbol.size()) == symbol) {
                m_pos += symbol.size();
                return op;
            }
        }
        if (keyword(QStringLiteral("like")))
            return Op::Like;
        if (keyword(QStringLiteral("starting"))) {
            if (!keyword(QStringLiteral("with")))
                fail(QStringLiteral("\"with\" is missing after \"starting\" at position %1").arg(m_pos + 1));
            return Op::StartingWith;
        }
        fail(QStringLiteral("an operator is missing at position %1").arg(m_pos + 1));
    }

    Constant parseConstant()
    {
        skipBlanks();
        Constant constant;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'\'') {
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    fail(QStringLiteral("a text constant is not closed"));
                const QChar c = m_text.at(m_pos++);
                if (c == u'\'') {
                    if (m_pos < m_text.size() && m_text.at(m_pos) == u'\'') {
                        constant.text += u'\'';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                constant.text += c;
            }
            return constant;
        }
        static const QRegularExpression number(QStringLiteral("[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
        const QRegularExpressionMatch match =
            number.match(m_text, m_pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            fail(QStringLiteral("a constant is missing at position %1").arg(m_pos + 1));
        m_pos += match.capturedLength();
        constant.isNumber = true;
        constant.text = match.captured();
        constant.number = constant.text.toDouble();
        return constant;
    }

    Predicate parseCondition()
    {
        const QString field = parseField();
        const Op op = parseOp();
        const Constant constant = parseConstant();
        if (op == Op::Like) {
            const QRegularExpression rx = likePattern(constant.text);
            return [field, rx](const db::Dataset &ds, int row) {
                const QVariant v = ds.rawValue(row, field);
                return !v.isNull() && v.isValid() && rx.match(v.toString()).hasMatch();
            };
        }
        if (op == Op::StartingWith) {
            const QString prefix = constant.text;
            return [field, prefix](const db::Dataset &ds, int row) {
                const QVariant v = ds.rawValue(row, field);
                return !v.isNull() && v.isValid() && v.toString().startsWith(prefix, Qt::CaseInsensitive);
            };
        }
        return [field, op, constant](const db::Dataset &ds, int row) {
            const std::optional<int> c = compare(ds.rawValue(row, field), constant);
            if (!c)
                return false;
            switch (op) {
            case Op::Eq: return *c == 0;
            case Op::Ne: return *c != 0;
            case Op::Lt: return *c < 0;
            case Op::Le: return *c <= 0;
            case Op::Gt: return *c > 0;
            case Op::Ge: return *c >= 0;
            case Op::Like:
            case Op::StartingWith: break;
            }
            return false;
        };
    }

    const QString m_text;
    qsizetype m_pos = 0;
};

} // namespace

db::Dataset::RowPredicate parseFilter(const QString &text)
{
    if (text.trimmed().isEmpty())
        return [](const db::Dataset &, int) { return true; };
    return Parser(text).parse();
}

QString filterText(const QString &value)
{
    QString text = value;
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

} // namespace stock
