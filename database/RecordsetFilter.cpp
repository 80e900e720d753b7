/*
 * Parses a filter text such as "[Name] LIKE 'sm*' AND [Qty] > 3" into a tree of And, Or and
 * Compare nodes, which can be tested against rows in memory or turned into an SQL condition with
 * parameters. The tokenizer always ends its list with one End token. The recursive-descent Parser
 * reads that list, so that OR binds looser than AND and parentheses group terms. Each Compare node
 * holds a field index, an operator and a value that was prepared by the field's type, not by how
 * the literal was written. Where SQLite cannot express a comparison, the SQL calls back into the
 * node through the function that registerTermFunction installs, so a connection needs it before
 * such a condition runs.
 */
#include "database/RecordsetFilter.h"

#include "database/DatabaseError.h"
#include "database/SqlDialect.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include <sqlite3.h>

namespace {

// The source name that each error thrown here reports.
const QString source = QStringLiteral("Recordset.Filter");

enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

struct Token
{
    // End marks the end of the text. Position is the index in the filter of the token's first
    // character.
    enum Kind { Name, Word, Text, Date, Number, Operator, Open, Close, End } kind = End;
    QString text;
    qsizetype position = 0;
};

[[noreturn]] void syntaxError(const QString &filter, qsizetype position, const QString &what)
{
    // Positions are reported one-based: a fault at index 0 reads "position 1".
    throw DatabaseError::make(
        DatabaseError::InvalidArgument, source,
        QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                       "conflict with one another: %1 at position %2 of the filter \"%3\".")
            .arg(what).arg(position + 1).arg(filter));
}

// Every path that returns first appends one End token, so the parser can always look one token
// ahead. Any character that starts no token throws at its own position.
QList<Token> tokenize(const QString &filter)
{
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = filter.size();
    while (true) {
        while (i < n && filter.at(i).isSpace())
            ++i;
        Token token;
        token.position = i;
        if (i >= n) {
            tokens.append(token);
            return tokens;
        }
        const QChar c = filter.at(i);
        // A bracketed name may hold spaces and any character but ']': "[First Name]" gives the
        // Name token "First Name".
        if (c == u'[') {
            const qsizetype end = filter.indexOf(u']', i + 1);
            if (end < 0)
                syntaxError(filter, i, QStringLiteral("a field name without its closing ]"));
            token.kind = Token::Name;
            token.text = filter.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == u'\'') {
            token.kind = Token::Text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (filter.at(i) == u'\'') {
                    if (i + 1 < n && filter.at(i + 1) == u'\'') {
                        token.text += u'\'';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                token.text += filter.at(i++);
            }
            if (!closed)
                syntaxError(filter, token.position, QStringLiteral("a text without its closing '"));
        } else if (c == u'#') {
            const qsizetype end = filter.indexOf(u'#', i + 1);
            if (end < 0)
                syntaxError(filter, i, QStringLiteral("a date without its closing #"));
            token.kind = Token::Date;
            token.text = filter.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == u'(' || c == u')') {
            token.kind = c == u'(' ? Token::Open : Token::Close;
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>') {
            token.kind = Token::Operator;
            token.text = c;
            ++i;
            // Gives "=", "<", ">", "<=", ">=", "<>" and also "==". There is no "=<" or "><": "><"
            // becomes two tokens.
            if (i < n && (filter.at(i) == u'=' || (c == u'<' && filter.at(i) == u'>')))
                token.text += filter.at(i++);
        } else if (c.isDigit() || c == u'-' || c == u'.') {
            token.kind = Token::Number;
            token.text += c;
            ++i;
            while (i < n && (filter.at(i).isDigit() || filter.at(i) == u'.'
                             || filter.at(i) == u'e' || filter.at(i) == u'E'))
                token.text += filter.at(i++);
        } else if (c.isLetter() || c == u'_') {
            // Words are the keywords AND, OR, LIKE, NULL, TRUE and FALSE, and field names written
            // without brackets.
            token.kind = Token::Word;
            while (i < n && (filter.at(i).isLetterOrNumber() || filter.at(i) == u'_'))
                token.text += filter.at(i++);
        } else {
            syntaxError(filter, i, QStringLiteral("the character '%1'").arg(c));
        }
        tokens.append(token);
    }
}

// The leading characters of text below 0x80, with upper-case ASCII letters made lower case.
QString asciiPrefix(const QString &text)
{
    QString prefix;
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            break;
        // Adding 32 moves 'A' (65) to 'a' (97). So "ABc" gives "abc", "abÇd" gives "ab" and "Ábc"
        // gives an empty prefix.
        prefix += c.unicode() >= u'A' && c.unicode() <= u'Z' ? QChar(c.unicode() + 32) : c;
    }
    return prefix;
}

// A LIKE pattern: * and % stand for any run of characters, ? for one character.
class LikePattern
{
public:
    // Both wildcards are turned into one form ('%' to '*') and every character is case-folded, so
    // glob compares folded characters. Patterns with no '?' fall into fast kinds: "abc" is Exact,
    // "*abc*" is Contains "abc" and "abc*" is Prefix "abc". "a*c", "*abc" and anything with '?'
    // stay General. A lone "*" becomes Prefix "" and "**" becomes Contains "", and both match
    // every text.
    explicit LikePattern(const QString &pattern)
    {
        for (QChar c : pattern)
            m_pattern += c == u'%' ? QChar(u'*') : c.toCaseFolded();
        const bool hasSingle = m_pattern.contains(u'?');
        // The pattern without its first and last character. It is looked at only for the Contains
        // case, which requires at least two characters.
        const QString inner = m_pattern.mid(1, m_pattern.size() - 2);
        if (!hasSingle && !m_pattern.contains(u'*')) {
            m_kind = Exact;
            m_literal = m_pattern;
        } else if (!hasSingle && m_pattern.size() >= 2 && m_pattern.startsWith(u'*')
                   && m_pattern.endsWith(u'*') && !inner.contains(u'*')) {
            m_kind = Contains;
            m_literal = inner;
        } else if (!hasSingle && m_pattern.endsWith(u'*')
                   && m_pattern.indexOf(u'*') == m_pattern.size() - 1) {
            m_kind = Prefix;
            m_literal = m_pattern.chopped(1);
        }
    }

    bool matches(QStringView text) const
    {
        switch (m_kind) {
        case Exact: return text.compare(m_literal, Qt::CaseInsensitive) == 0;
        case Contains: return text.contains(m_literal, Qt::CaseInsensitive);
        case Prefix: return text.startsWith(m_literal, Qt::CaseInsensitive);
        case General: break;
        }
        // Only the General kind reaches glob; the fast kinds above use QString's own
        // case-insensitive comparisons.
        return glob(text);
    }

    // The plain ASCII characters the pattern begins with, folded to lower case as SQL's NOCASE
    // compares them.
    QString literalPrefix() const
    {
        // Keeps the part before the first '*' or '?': "Smi*th" gives "smi", while "Äb*" gives
        // nothing, because asciiPrefix stops at the first non-ASCII character.
        return asciiPrefix(m_pattern.section(u'*', 0, 0).section(u'?', 0, 0));
    }

    // The text the pattern matches ignoring case when it holds no wildcard.
    std::optional<QString> literal() const
    {
        return m_kind == Exact ? std::optional<QString>(m_literal) : std::nullopt;
    }

    // The pattern for SQL's LIKE (ESCAPE '\'). SQLite's LIKE folds the case of ASCII letters
    // only: nothing then when the pattern holds other characters, whose case it would not
    // fold. The server's ILIKE folds every letter.
    std::optional<QString> sqlPattern(bool foldsEveryLetter = false) const
    {
        // For example, the folded pattern "ab_c*" becomes "ab\_c%", and a backslash becomes "\\".
        // Every '%' in the result is a wildcard, because any '%' in the filter's pattern was
        // already turned into '*'.
        QString result;
        for (QChar c : m_pattern) {
            if (c.unicode() > 0x7f && !foldsEveryLetter)
                return std::nullopt;
            if (c == u'*')
                result += u'%';
            else if (c == u'?')
                result += u'_';
            else if (c == u'_' || c == u'\\')
                result += QStringLiteral("\\") + c;
            else
                result += c;
        }
        return result;
    }

private:
    bool glob(QStringView text) const
    {
        // Iterative wildcard match with backtracking to the last *.
        qsizetype p = 0, t = 0, star = -1, resume = 0;
        // Tracing "a*c" against "abbc": 'a' matches, and '*' records star=1, resume=0→1. The 'c'
        // of the pattern then fails on each 'b', and each failure restarts just after the star one
        // text character further on, until 'c' meets 'c'. Trailing '*'s then match nothing, and
        // the match holds only if the whole pattern was used.
        while (t < text.size()) {
            if (p < m_pattern.size() && m_pattern.at(p) == u'*') {
                star = p++;
                resume = t;
            } else if (p < m_pattern.size()
                       && (m_pattern.at(p) == u'?'
                           || m_pattern.at(p) == text.at(t).toCaseFolded())) {
                ++p;
                ++t;
            } else if (star >= 0) {
                p = star + 1;
                t = ++resume;
            } else {
                return false;
            }
        }
        while (p < m_pattern.size() && m_pattern.at(p) == u'*')
            ++p;
        return p == m_pattern.size();
    }

    // General is the default; the constructor changes it only when it recognises a fast form.
    enum Kind { Exact, Contains, Prefix, General } m_kind = General;
    QString m_pattern;
    QString m_literal;
};

bool isAscii(const QString &text)
{
    // True for an empty text as well.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x7f; });
}

bool isNumberType(RecordsetField::Type type)
{
    using Type = RecordsetField::Type;
    return type == Type::Integer || type == Type::Real || type == Type::Bool;
}

QString textOf(const QVariant &value, RecordsetField::Type type)
{
    // A yes/no value is seen as "True" or "False" (any non-zero number is True), so [Done] LIKE
    // 't*' picks the rows that are yes.
    if (type == RecordsetField::Type::Bool)
        return value.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace

struct RecordsetFilter::Node
{
    // And and Or nodes use only left and right, which they own. Compare nodes use the fields
    // below.
    enum Kind { And, Or, Compare } kind = Compare;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;

    int field = -1;
    RecordsetField::Type type = RecordsetField::Type::Variant;
    Op op = Op::Equal;
    bool literalNull = false;
    bool numeric = false;   // compare as numbers
    double number = 0;
    QString text;           // text compare (dates in their stored form, compared exactly)
    bool exactText = false;
    std::unique_ptr<LikePattern> like;

    bool evaluate(const Row &row) const
    {
        switch (kind) {
        case And:
            return left->evaluate(row) && right->evaluate(row);
        case Or:
            return left->evaluate(row) || right->evaluate(row);
        case Compare:
            break;
        }
        // Both And and Or stop as soon as the left side decides the result.
        return test(row.value(field));
    }

    // Whether a stored value meets this comparison.
    bool test(const QVariant &value) const
    {
        // A literal NULL is allowed only with = and <>, which the parser ensures. For every other
        // comparison a null value fails, <> included: [Qty] <> 5 is false for a row whose Qty is
        // null.
        if (literalNull) {
            const bool isNull = value.isNull();
            return op == Op::Equal ? isNull : op == Op::NotEqual ? !isNull : false;
        }
        if (value.isNull())
            return false;
        if (like)
            return like->matches(textOf(value, type));
        int order;
        if (numeric) {
            bool ok = false;
            const double v = value.toDouble(&ok);
            // A value that does not read as a number fails every operator, <> included.
            if (!ok)
                return false;
            order = v < number ? -1 : v > number ? 1 : 0;
        } else {
            const QString v = value.toString();
            order = exactText ? v.compare(text) : v.compare(text, Qt::CaseInsensitive);
        }
        switch (op) {
        case Op::Equal: return order == 0;
        case Op::NotEqual: return order != 0;
        case Op::Less: return order < 0;
        case Op::Greater: return order > 0;
        case Op::LessEqual: return order <= 0;
        case Op::GreaterEqual: return order >= 0;
        // A LIKE node always carries a pattern and has returned above, so this case is never
        // reached.
        case Op::Like: break;
        }
        return false;
    }

    void sql(const QStringList &expressions, SqlEngine engine,
             RecordsetFilter::SqlCondition &out) const
    {
        // Appends a parenthesised condition to out.text and pushes one parameter for each '?' it
        // writes, in the order the marks appear. The cases below are tried in order, and the first
        // that fits writes the term.
        if (kind != Compare) {
            out.text += u'(';
            left->sql(expressions, engine, out);
            out.text += kind == And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
            right->sql(expressions, engine, out);
            out.text += u')';
            return;
        }
        // The expressions are indexed by field number, so the caller must pass one expression for
        // each field, in the order of the field list.
        const QString &e = expressions.at(field);
        using Type = RecordsetField::Type;
        const bool textType = type == Type::Text || type == Type::Memo;
        const bool server = engine == SqlEngine::Postgres;
        if (literalNull) {
            out.text += u'(' + e
                        + (op == Op::Equal ? QStringLiteral(" IS NULL)")
                                           : QStringLiteral(" IS NOT NULL)"));
            return;
        }
        // A server's column holds only values of its type; a file's may hold a text that was
        // no number when stored, which never compares with a number here.
        const QString numberGuard = server ? QString()
                                           : QStringLiteral("typeof(") + e
                                                 + QStringLiteral(") IN ('integer', 'real') AND ");
        const std::optional<QString> likeLiteral = like ? like->literal() : std::nullopt;
        // Accepts "0" or up to 18 digits with no leading zero, which always fits a qint64. "042",
        // "-0" and "4.5" fall through to the later cases instead.
        static const QRegularExpression wholeNumber(QStringLiteral("^(0|-?[1-9][0-9]{0,17})$"));
        if (likeLiteral && (type == Type::Integer || type == Type::Real)
            && wholeNumber.match(*likeLiteral).hasMatch()) {
            // A number written as a whole number is the only text that reads as it.
            out.text += u'(' + numberGuard + e + QStringLiteral(" = ?)");
            out.parameters.push_back({likeLiteral->toLongLong(), nullptr});
            return;
        }
        // On SQLite only an ASCII literal qualifies, because NOCASE folds the case of ASCII
        // letters only.
        if (likeLiteral && textType && (server || isAscii(*likeLiteral))) {
            // An index that ignores case serves the equality; LIKE could not use it.
            out.text += u'(' + SqlDialect::caseless(e, engine) + QStringLiteral(" = ")
                        + SqlDialect::caselessValue(engine) + u')';
            out.parameters.push_back({*likeLiteral, nullptr});
            return;
        }
        // On SQLite only text fields take this path, and only if sqlPattern accepts the pattern.
        // Other fields and non-ASCII patterns fall through to the term function at the end.
        if (like && (textType || server)) {
            if (const std::optional<QString> pattern = like->sqlPattern(server)) {
                out.text += u'(';
                // The server's ILIKE compares the values as lower() writes them: a pattern
                // that begins with plain ASCII can only match values whose lower() begins so,
                // a range that the server's caseless index serves.
                const QString prefix = server && textType ? like->literalPrefix() : QString();
                if (!prefix.isEmpty()) {
                    const QString caseless = SqlDialect::caseless(e, engine);
                    out.text += caseless + QStringLiteral(" >= ? AND ");
                    out.parameters.push_back({prefix, nullptr});
                    // With the prefix "smi" the range is ">= 'smi' AND < 'smj'". The upper bound
                    // is left out when the last character is 0x7f, because adding one would leave
                    // ASCII.
                    if (prefix.back().unicode() < 0x7f) {
                        out.text += caseless + QStringLiteral(" < ? AND ");
                        out.parameters.push_back(
                            {prefix.chopped(1) + QChar(prefix.back().unicode() + 1), nullptr});
                    }
                }
                // The CAST lets ILIKE apply to columns that are not text.
                out.text += (server ? QStringLiteral("CAST(%1 AS TEXT) ILIKE").arg(e)
                                    : e + QStringLiteral(" LIKE"))
                            + QStringLiteral(" ? ESCAPE '\\')");
                out.parameters.push_back({*pattern, nullptr});
                return;
            }
        }
        if (!like && numeric && isNumberType(type)) {
            // value() turns every yes/no equality into a comparison with 0, so this case is "is
            // yes": [Done] = True arrives here as <> 0.
            if (type == Type::Bool && op == Op::NotEqual && number == 0) {
                // Yes is stored as 1 (the schema makes other numbers 1). A list's yes/no column
                // marks the exception, the few tests not yet filed: told so, SQLite's planner
                // reads them through an index instead of scanning for them.
                out.text += server
                                ? u'(' + e + QStringLiteral(" = 1)")
                                : QStringLiteral("likelihood(") + e + QStringLiteral(" = 1, 0.01)");
                return;
            }
            // Writes <> as "less than or greater than", so the same number is bound once for each
            // mark; the second push follows the if chain.
            if (op == Op::NotEqual) {
                out.text += u'(' + numberGuard + u'(' + e + QStringLiteral(" < ? OR ") + e
                            + QStringLiteral(" > ?))");
                out.parameters.push_back({number, nullptr});
            } else if (op == Op::Equal) {
                out.text += u'(' + e + QStringLiteral(" = ?)"); // a text never equals a number
            } else {
                out.text += u'(' + numberGuard + e + u' ' + sqlOperator() + QStringLiteral(" ?)");
            }
            out.parameters.push_back({number, nullptr});
            return;
        }
        // Only date fields set exactText, and they do so without numeric.
        if (!like && !numeric && exactText) {
            // Dates, stored as text in a form that orders as it reads.
            out.text += u'(' + e + u' ' + sqlOperator() + QStringLiteral(" ?)");
            out.parameters.push_back({text, nullptr});
            return;
        }
        if (!like && !numeric && textType && (server || isAscii(text))) {
            out.text += u'(' + SqlDialect::caseless(e, engine) + u' ' + sqlOperator() + u' '
                        + SqlDialect::caselessValue(engine) + u')';
            out.parameters.push_back({text, nullptr});
            return;
        }
        // Checked case by case, only Variant fields reach this point on a server: every other type
        // is handled by one of the cases above.
        if (server) {
            serverTerm(e, out);
            return;
        }
        // A text that begins with plain ASCII letters can only match values that begin so too,
        // whatever case the rest has: that range, which an index ignoring case serves, leaves
        // the program few values to compare.
        const QString prefix = !textType ? QString()
                               : like    ? like->literalPrefix()
                               : op == Op::Equal ? asciiPrefix(text.toLower())
                                                 : QString();
        out.text += u'(';
        if (!prefix.isEmpty()) {
            out.text += e + QStringLiteral(" COLLATE NOCASE >= ? AND ");
            out.parameters.push_back({prefix, nullptr});
            if (prefix.back().unicode() < 0x7f) {
                out.text += e + QStringLiteral(" COLLATE NOCASE < ? AND ");
                out.parameters.push_back(
                    {prefix.chopped(1) + QChar(prefix.back().unicode() + 1), nullptr});
            }
        }
        out.text += QLatin1String(RecordsetFilter::termFunction) + QStringLiteral("(?, ") + e
                    + QStringLiteral(") = 1)");
        // This last parameter carries the node itself instead of a value. evaluateTerm reads it
        // back as a pointer, so the filter has to live as long as the statement that uses this
        // condition.
        out.parameters.push_back({QVariant(), this});
    }

    // The terms a file hands back to the program, on a server that cannot call back: the
    // value as text, read as a number where it is one, or compared ignoring case.
    void serverTerm(const QString &e, RecordsetFilter::SqlCondition &out) const
    {
        // Texts are compared ignoring case. Numbers are compared only when the text reads as one:
        // '12.5' is cast to 12.5, while 'n/a' gives NULL, which fails the comparison just as
        // test() fails such a value.
        const QString asText = QStringLiteral("CAST(%1 AS TEXT)").arg(e);
        if (numeric) {
            // Written without '?', which the driver would take for a value's mark.
            out.text += QStringLiteral(
                            "(CASE WHEN %1 ~ '^\\s*[-+]{0,1}([0-9]+\\.{0,1}[0-9]*|\\.[0-9]+)"
                            "([eE][-+]{0,1}[0-9]+){0,1}\\s*$' THEN CAST(%1 AS "
                            "DOUBLE PRECISION) END %2 ?)")
                            .arg(asText, sqlOperator());
            out.parameters.push_back({number, nullptr});
            return;
        }
        out.text += u'(' + SqlDialect::caseless(asText, SqlEngine::Postgres) + u' ' + sqlOperator()
                    + u' ' + SqlDialect::caselessValue(SqlEngine::Postgres) + u')';
        out.parameters.push_back({text, nullptr});
    }

    QString sqlOperator() const
    {
        switch (op) {
        case Op::Equal: return QStringLiteral("=");
        case Op::NotEqual: return QStringLiteral("<>");
        case Op::Less: return QStringLiteral("<");
        case Op::Greater: return QStringLiteral(">");
        case Op::LessEqual: return QStringLiteral("<=");
        case Op::GreaterEqual: return QStringLiteral(">=");
        case Op::Like: break;
        }
        return QStringLiteral("LIKE");
    }

    void collect(QList<int> &fields) const
    {
        // Each field index is added once, in the order of first appearance from left to right.
        if (kind == Compare) {
            if (!fields.contains(field))
                fields.append(field);
            return;
        }
        left->collect(fields);
        right->collect(fields);
    }
};

namespace {

// orTerm calls andTerm, which calls factor, which calls comparison, so "A OR B AND C" reads as A
// OR (B AND C). Both operators group from the left. The parser keeps references to its arguments
// and lives only while the constructor of RecordsetFilter runs.
class Parser
{
public:
    Parser(const QString &filter, const QList<RecordsetField> &fields, const QLocale &locale)
        : m_filter(filter), m_fields(fields), m_locale(locale), m_tokens(tokenize(filter))
    {}

    std::unique_ptr<RecordsetFilter::Node> parse()
    {
        auto node = orTerm();
        // The whole text must be used: in "[a]=1 [b]=2" the second comparison is reported as
        // unexpected text.
        if (peek().kind != Token::End)
            syntaxError(m_filter, peek().position, QStringLiteral("unexpected text"));
        return node;
    }

private:
    using Node = RecordsetFilter::Node;

    const Token &peek() const { return m_tokens.at(m_next); }
    // Every rule that takes the End token throws straight away, so the parser never reads past the
    // end of the list.
    const Token &take() { return m_tokens.at(m_next++); }
    bool isWord(const char *word) const
    {
        // Keywords are matched ignoring case, so "and", "And" and "AND" all join terms.
        return peek().kind == Token::Word
               && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> left,
                               std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    std::unique_ptr<Node> orTerm()
    {
        auto node = andTerm();
        while (isWord("OR")) {
            take();
            node = join(Node::Or, std::move(node), andTerm());
        }
        return node;
    }

    std::unique_ptr<Node> andTerm()
    {
        auto node = factor();
        while (isWord("AND")) {
            take();
            node = join(Node::And, std::move(node), factor());
        }
        return node;
    }

    std::unique_ptr<Node> factor()
    {
        if (peek().kind == Token::Open) {
            take();
            auto node = orTerm();
            if (peek().kind != Token::Close)
                syntaxError(m_filter, peek().position, QStringLiteral("a missing )"));
            take();
            return node;
        }
        return comparison();
    }

    int fieldIndex(const Token &token) const
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            // The first field whose name matches, ignoring case, is taken. An unknown name is
            // reported as a missing item, not as a syntax error.
            if (m_fields.at(i).name.compare(token.text, Qt::CaseInsensitive) == 0)
                return i;
        }
        throw DatabaseError::make(DatabaseError::ItemNotFound, source,
                                  QStringLiteral("The filter \"%1\" names the field [%2], which "
                                                 "the list does not have.")
                                      .arg(m_filter, token.text));
    }

    std::unique_ptr<Node> comparison()
    {
        // A name may be bare or in brackets: "Qty > 3" and "[First Name] = 'x'" both work. A
        // keyword in this place is looked up as a field name.
        const Token &name = take();
        if (name.kind != Token::Name && name.kind != Token::Word)
            syntaxError(m_filter, name.position, QStringLiteral("a missing field name"));
        auto node = std::make_unique<Node>();
        node->field = fieldIndex(name);
        node->type = m_fields.at(node->field).type;

        if (isWord("LIKE")) {
            take();
            node->op = Op::Like;
        } else if (peek().kind == Token::Operator) {
            static const QHash<QString, Op> ops = {
                {QStringLiteral("="), Op::Equal}, {QStringLiteral("<>"), Op::NotEqual},
                {QStringLiteral("<"), Op::Less}, {QStringLiteral(">"), Op::Greater},
                {QStringLiteral("<="), Op::LessEqual}, {QStringLiteral(">="), Op::GreaterEqual}};
            // "==" is not in the table and so counts as "=".
            node->op = ops.value(take().text, Op::Equal);
        } else {
            syntaxError(m_filter, peek().position, QStringLiteral("a missing comparison"));
        }
        value(*node, take());
        return node;
    }

    // The literal is converted by the field's type, not by how it was written: for a text field,
    // [Name] = 12 compares with the text "12".
    void value(Node &node, const Token &token)
    {
        using Type = RecordsetField::Type;
        const bool word = token.kind == Token::Word;
        if (word && token.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
            if (node.op != Op::Equal && node.op != Op::NotEqual)
                syntaxError(m_filter, token.position, QStringLiteral("NULL compared by order"));
            node.literalNull = true;
            return;
        }
        const bool isTrue = word && token.text.compare(QLatin1String("TRUE"),
                                                       Qt::CaseInsensitive) == 0;
        const bool isFalse = word && token.text.compare(QLatin1String("FALSE"),
                                                        Qt::CaseInsensitive) == 0;
        if (token.kind != Token::Text && token.kind != Token::Date && token.kind != Token::Number
            && !isTrue && !isFalse) {
            syntaxError(m_filter, token.position, QStringLiteral("a missing value"));
        }
        if (node.op == Op::Like) {
            if (token.kind != Token::Text)
                syntaxError(m_filter, token.position, QStringLiteral("LIKE without a 'pattern'"));
            node.like = std::make_unique<LikePattern>(token.text);
            return;
        }
        switch (node.type) {
        // Equalities are turned into comparisons with 0: "= True" and "= 5" become "<> 0", and "<>
        // True" becomes "= 0". Ordering comparisons keep 1 or 0: "[Done] > False" compares with 0.
        case Type::Bool:
            node.numeric = true;
            if (isTrue || isFalse)
                node.number = isTrue ? 1 : 0;
            else if (token.kind == Token::Text
                     && token.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                node.number = 1;
            else if (token.kind == Token::Text
                     && token.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                node.number = 0;
            else
                node.number = number(token) != 0 ? 1 : 0;
            // Any non-zero yes/no value means yes.
            if (node.number != 0 && (node.op == Op::Equal || node.op == Op::NotEqual)) {
                node.op = node.op == Op::Equal ? Op::NotEqual : Op::Equal;
                node.number = 0;
            }
            return;
        case Type::Integer:
        case Type::Real:
            node.numeric = true;
            // For a number field TRUE reads as -1 and FALSE as 0, so [Flags] = TRUE compares with
            // -1.
            node.number = isTrue ? -1 : isFalse ? 0 : number(token);
            return;
        case Type::DateTime: {
            if (token.kind != Token::Date && token.kind != Token::Text)
                syntaxError(m_filter, token.position, QStringLiteral("a date that is no date"));
            // The date is read by the locale and stored in its storage form, so the date
            // comparisons at evaluation and in SQL compare those texts exactly.
            const QDateTime date = SqlDialect::parseDateLiteral(token.text, m_locale);
            if (!date.isValid())
                syntaxError(m_filter, token.position, QStringLiteral("a date that is no date"));
            node.text = SqlDialect::dateTimeToStorage(date);
            node.exactText = true;
            return;
        }
        case Type::Text:
        case Type::Memo:
            node.text = token.text;
            return;
        case Type::Variant:
            // A Variant field compares numbers as numbers. Texts, dates and the words TRUE and
            // FALSE are compared as text, ignoring case.
            if (token.kind == Token::Number) {
                node.numeric = true;
                node.number = number(token);
            } else {
                node.text = token.text;
            }
            return;
        }
    }

    double number(const Token &token) const
    {
        bool ok = false;
        const double result = token.text.toDouble(&ok);
        if (!ok)
            syntaxError(m_filter, token.position, QStringLiteral("'%1' is no number")
                                                      .arg(token.text));
        return result;
    }

    const QString &m_filter;
    const QList<RecordsetField> &m_fields;
    const QLocale &m_locale;
    QList<Token> m_tokens;
    qsizetype m_next = 0;
};

} // namespace

RecordsetFilter::RecordsetFilter(const QString &text, const QList<RecordsetField> &fields,
                                 const QLocale &locale)
    : m_root(Parser(text, fields, locale).parse())
{}

RecordsetFilter::~RecordsetFilter() = default;
RecordsetFilter::RecordsetFilter(RecordsetFilter &&) noexcept = default;
RecordsetFilter &RecordsetFilter::operator=(RecordsetFilter &&) noexcept = default;

bool RecordsetFilter::matches(const Row &row) const
{
    return m_root->evaluate(row);
}

RecordsetFilter::SqlCondition RecordsetFilter::sql(const QStringList &fieldExpressions,
                                                   SqlEngine engine) const
{
    SqlCondition condition;
    // fieldExpressions must hold one SQL expression for each field, in field order.
    m_root->sql(fieldExpressions, engine, condition);
    return condition;
}

namespace {

QVariant storedValue(sqlite3_value *value)
{
    // Converts a value from SQLite into the form the rows hold: integers as qlonglong, floats as
    // double, and texts and blobs as UTF-8 strings. NULL gives an invalid QVariant, which test()
    // treats as null.
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(value));
    case SQLITE_FLOAT: return sqlite3_value_double(value);
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        // The text is fetched before its byte count, so the count is that of the UTF-8 form just
        // returned.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    default: return {};
    }
}

void evaluateTerm(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // sqlite3_value_pointer gives null unless the parameter was bound as a pointer of this type. A
    // plain value in its place therefore makes the term 0 rather than read memory.
    const auto *term = static_cast<const RecordsetFilter::Node *>(
        sqlite3_value_pointer(arguments[0], RecordsetFilter::termPointerType));
    sqlite3_result_int(context, term && term->test(storedValue(arguments[1])) ? 1 : 0);
}

} // namespace

void RecordsetFilter::registerTermFunction(sqlite3 *connection)
{
    // SQLITE_DIRECTONLY lets only statements call the function, not triggers or views. Each
    // connection that runs a condition with a term needs this registration.
    sqlite3_create_function_v2(connection, termFunction, 2, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                               nullptr, evaluateTerm, nullptr, nullptr, nullptr);
}

QList<int> RecordsetFilter::fieldsUsed() const
{
    QList<int> fields;
    m_root->collect(fields);
    return fields;
}

QString RecordsetFilter::quoted(const QString &text)
{
    QString result = text;
    // Quotes are doubled as the tokenizer expects: O'Brien becomes 'O''Brien'.
    result.replace(u'\'', QLatin1String("''"));
    return u'\'' + result + u'\'';
}

QString RecordsetFilter::field(const QString &name)
{
    // The bracketed form the tokenizer reads back as a Name token, so the name may hold spaces.
    return u'[' + name + u']';
}
