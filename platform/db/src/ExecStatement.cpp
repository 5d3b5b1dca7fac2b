/*
 * Reads an "exec NAME a, b, @Param = c" text into an ExecStatement and runs such a statement as a
 * stored procedure. Parsing is a single left-to-right pass over one shared position and needs no
 * connection. Running first looks up the procedure's declaration, then gives each argument a
 * parameter name and a value, and executes once every supplied positional value has been used.
 * Syntax and argument errors leave as DbError before the procedure is executed.
 */
#include "ExecStatement.h"
#include "PlaceholderValues.h"
#include "ProcedureLookup.h"
#include "db/DbError.h"
#include "db/StoredProc.h"

namespace db {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// A cursor over the statement text. It keeps a reference, so the text must outlive the parser.
// Most reading methods skip leading white space themselves; quoted() and number() expect to stand
// on the first character of their literal.
class ExecParser {
public:
    explicit ExecParser(const QString &text) : m_text(text) {}

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_text.size();
    }
    // On a mismatch only white space is consumed, so a caller can test for another character next.
    bool take(QChar c)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Returns an empty string when no name character follows; callers decide whether that is an
    // error. '@' counts as a name character, so "@Param" comes back whole.
    QString word()
    {
        skipSpace();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // NAME, [NAME], dbo.NAME
    QString procedureName()
    {
        // Each further part replaces the one before, so qualifiers are dropped: "dbo.[Get Items]"
        // yields "Get Items". A trailing dot leaves an empty name and fails.
        QString name = bracketedOrWord();
        while (take(u'.'))
            name = bracketedOrWord();
        if (name.isEmpty())
            fail();
        return name;
    }

    ExecArgument argument()
    {
        ExecArgument arg;
        skipSpace();
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'@') {
            // Whether "@x" names a parameter is known only after looking for '='. Without one the
            // position goes back, and the value branches below reject "@x", since it is neither a
            // literal nor a placeholder.
            const qsizetype save = m_pos;
            const QString name = word();
            if (take(u'='))
                arg.parameter = name;
            else
                m_pos = save;
        }
        skipSpace();
        if (m_pos >= m_text.size())
            fail();
        const QChar c = m_text.at(m_pos);
        if (c == u'?') {
            ++m_pos;
            arg.kind = ExecArgument::Kind::Positional;
        } else if (c == u':') {
            ++m_pos;
            arg.kind = ExecArgument::Kind::Named;
            arg.placeholder = word();
            if (arg.placeholder.isEmpty())
                fail();
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && peek(1) == u'\'')) {
            if (c != u'\'')
                ++m_pos;
            arg.value = quoted();
        } else if (c.isDigit() || c == u'-' || c == u'+' || c == u'.') {
            arg.value = number();
        } else {
            const QString w = word();
            // NULL is the one bare word accepted. It becomes an invalid QVariant of kind Literal,
            // unlike the quoted text 'NULL'.
            if (w.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
                fail();
            arg.value = QVariant();
        }
        return arg;
    }

    // Quotes up to 20 characters from the current position. Being noreturn, it may end functions
    // that return a value.
    [[noreturn]] void fail() const
    {
        throw DbError(QStringLiteral("Incorrect syntax near '%1' in \"%2\".")
                          .arg(m_text.mid(m_pos, 20).trimmed(), m_text.trimmed()));
    }

private:
    // Past the end this gives a null QChar, which equals no quote, so callers need no bounds
    // check.
    QChar peek(qsizetype ahead) const
    {
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar();
    }

    QString bracketedOrWord()
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'[') {
            const qsizetype end = m_text.indexOf(u']', m_pos);
            if (end < 0)
                fail();
            // Everything up to the first ']' belongs to the name, spaces and dots included.
            const QString name = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return name;
        }
        return word();
    }

    QString quoted()
    {
        ++m_pos; // opening quote
        QString value;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'\'') {
                // A doubled quote stands for one quote within the text: 'it''s' gives it's.
                // Leaving the loop means the closing quote never came.
                if (m_pos < m_text.size() && m_text.at(m_pos) == u'\'') {
                    value += c;
                    ++m_pos;
                    continue;
                }
                return value;
            }
            value += c;
        }
        fail();
    }

    QVariant number()
    {
        const qsizetype start = m_pos;
        if (m_text.at(m_pos) == u'-' || m_text.at(m_pos) == u'+')
            ++m_pos;
        // A sign inside the number is taken only right after e or E: "1e-5" is read whole, while
        // "1-5" stops after "1" and the rest fails in parseExecStatement.
        while (m_pos < m_text.size()
               && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'.'
                   || m_text.at(m_pos) == u'e' || m_text.at(m_pos) == u'E'
                   || ((m_text.at(m_pos) == u'-' || m_text.at(m_pos) == u'+')
                       && (m_text.at(m_pos - 1) == u'e' || m_text.at(m_pos - 1) == u'E'))))
            ++m_pos;
        const QString text = m_text.mid(start, m_pos - start);
        bool ok = false;
        // Integers are tried first so that they stay exact. "1.5" and integers beyond 64 bits
        // become doubles; "1.2.3" is neither and fails.
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        const double real = text.toDouble(&ok);
        if (!ok)
            fail();
        return real;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<ExecStatement> parseExecStatement(const QString &sql)
{
    ExecParser parser(sql);
    const QString keyword = parser.word();
    // The whole word is compared, so "executed" is no exec text and yields nullopt, not an error.
    if (keyword.compare(QLatin1String("exec"), Qt::CaseInsensitive) != 0
        && keyword.compare(QLatin1String("execute"), Qt::CaseInsensitive) != 0)
        return std::nullopt;

    ExecStatement stmt;
    stmt.procedure = parser.procedureName();
    if (!parser.atEnd() && !parser.take(u';')) {
        // An argument must follow every comma, so "exec P 1," fails.
        do {
            stmt.arguments << parser.argument();
        } while (parser.take(u','));
        parser.take(u';');
    }
    // One closing semicolon is allowed; a second statement behind it is refused.
    if (!parser.atEnd())
        parser.fail();
    return stmt;
}

ExecOutcome runExecStatement(Connection &conn, const ExecStatement &stmt,
                             const QVariantList &positional,
                             const QList<QPair<QString, QVariant>> &named)
{
    if (!conn.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开。"));
    const ProcedureDef &def = findProcedure(conn, stmt.procedure);

    StoredProc proc(&conn, stmt.procedure);
    PlaceholderValues values(positional, named);

    bool sawNamedArgument = false;
    for (qsizetype i = 0; i < stmt.arguments.size(); ++i) {
        const ExecArgument &arg = stmt.arguments.at(i);
        QString parameter = arg.parameter;
        if (parameter.isEmpty()) {
            // Once a named argument has appeared, the index no longer tells which parameter is
            // meant. Until then it does: with parameters @a and @b, "exec P 1, @b = 2" gives 1 to
            // @a through index 0.
            if (sawNamedArgument)
                throw DbError(QStringLiteral("“exec %1”中按位置给出的参数必须在按名称给出的参数之前。")
                                  .arg(stmt.procedure));
            if (i >= def.parameters.size())
                throw DbError(QStringLiteral("Procedure or function '%1' has too many arguments specified.")
                                  .arg(stmt.procedure));
            parameter = def.parameters.at(i);
        } else {
            sawNamedArgument = true;
        }

        QVariant value;
        switch (arg.kind) {
        case ExecArgument::Kind::Literal:
            value = arg.value;
            break;
        case ExecArgument::Kind::Positional:
            // Values are drawn in the order the arguments are written, whichever parameters they
            // go to.
            value = values.next();
            break;
        case ExecArgument::Kind::Named:
            value = values.named(arg.placeholder);
            break;
        }
        proc.setParam(parameter, value);
    }
    // Must come before execProc, so that a surplus value stops the call before it has any effect.
    values.requireAllUsed();

    proc.execProc();
    ExecOutcome outcome;
    outcome.hasResult = proc.hasResult();
    outcome.result = proc.result();
    return outcome;
}

} // namespace db
