/*
 * Rewrites statements of the desktop dialect for SQLite or the PostgreSQL server, and converts
 * values to the forms both store. translate first walks the text token by token, turning bracketed
 * names, #dates#, LIKE patterns, TRUE, FALSE, FIRST and rowid into engine forms while leaving
 * string literals whole. For the server it then rewrites IS ? comparisons and sets where nulls
 * sort; last, regular expressions reshape DELETE, UPDATE and SELECT TOP for both engines. The
 * remaining functions give key columns, caseless comparisons and sort directions that keep
 * ordering and matching alike, and dates travel as yyyy-MM-dd HH:mm:ss text.
 */
#include "database/SqlDialect.h"

#include "text/Localisation.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Letters, digits and underscore make up one word, so PFG_ID is read whole.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Jet patterns use * and ?; SQLite's LIKE uses % and _.
QString translateLikePattern(QStringView literal)
{
    // The literal arrives with its quotes, so 'Ab*?' becomes 'Ab%_'.
    QString result;
    result.reserve(literal.size());
    for (QChar c : literal) {
        if (c == u'*')
            result += u'%';
        else if (c == u'?')
            result += u'_';
        else
            result += c;
    }
    return result;
}

// Statement date literals are written month/day/year, as the desktop dialect expects.
QString translateDateLiteral(const QString &literal)
{
    // The forms are tried in order: ISO, then month first with seconds, with minutes and as a date
    // only, then the locale's own forms; the result is quoted storage text.
    QDateTime value = QDateTime::fromString(literal.trimmed(), Qt::ISODate);
    for (const char *format : {"M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy"}) {
        if (value.isValid())
            break;
        value = QDateTime::fromString(literal.trimmed(), QLatin1String(format));
    }
    if (!value.isValid())
        value = SqlDialect::parseDateLiteral(literal);
    return u'\'' + SqlDialect::dateTimeToStorage(value) + u'\'';
}

// The key columns the server's tables are made with; SQLite calls the same column rowid.
QString serverKeyColumn(QStringView table)
{
    // The name is lowered first, so Pruefungen and pruefungen find the same key; any other table
    // keeps rowid.
    static const QHash<QString, QString> keys = {
        {QStringLiteral("pruefungen"), QStringLiteral("PFG_ID")},
        {QStringLiteral("kunden"), QStringLiteral("ADS_ID")},
        {QStringLiteral("auftraggeber"), QStringLiteral("AUF_ID")},
        {QStringLiteral("pruefer"), QStringLiteral("PFU_ID")},
        {QStringLiteral("pruefarten"), QStringLiteral("PRF_Pruefart")},
        {QStringLiteral("datenbankini"), QStringLiteral("DBI_ID")},
    };
    return keys.value(table.toString().toLower(), QStringLiteral("rowid"));
}

// A bracketed name on the server: a plain identifier stays unquoted, so that it folds to the
// lower case the tables were made in; anything else is quoted.
QString serverName(QStringView name)
{
    // PFG_ID stays bare and folds to pfg_id; a name with a space is quoted, with any inner double
    // quote doubled.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plain.match(name).hasMatch())
        return name.toString();
    return u'"' + name.toString().replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The table a bare rowid of a statement belongs to: the first one it reads or writes.
QString mainTable(const QString &text)
{
    // Only the first FROM, UPDATE or INTO counts; when there is none, the name is empty, which
    // serverKeyColumn maps to rowid.
    static const QRegularExpression table(QStringLiteral("\\b(?:FROM|UPDATE|INTO)\\s+\\[?(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto match = table.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Copies the text in units: string literals, bracketed names and #dates# are taken whole, so
// nothing inside them is read as a word. lastWord holds the previous word, upper-cased, until any
// non-space character clears it; that is how a literal right after LIKE is recognised.
QString translateTokens(const QString &text, SqlEngine engine)
{
    const bool server = engine == SqlEngine::Postgres;
    QString out;
    out.reserve(text.size() + 16);
    QString lastWord;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u'\'') {
            qsizetype end = i + 1;
            while (end < text.size()) {
                if (text.at(end) == u'\'') {
                    // A doubled quote is an escaped quote, and the literal goes on; a literal with
                    // no closing quote runs to the end of the text.
                    if (end + 1 < text.size() && text.at(end + 1) == u'\'') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            const QStringView literal = QStringView(text).mid(i, end + 1 - i);
            out += lastWord == QLatin1String("LIKE") ? translateLikePattern(literal)
                                                      : literal.toString();
            i = end + 1;
            lastWord.clear();
        } else if (c == u'[') {
            const qsizetype end = text.indexOf(u']', i);
            // An unclosed bracket is copied to the end unchanged; on SQLite, bracketed names are
            // kept as written.
            const qsizetype stop = end < 0 ? text.size() : end + 1;
            if (server && end > i)
                out += serverName(QStringView(text).mid(i + 1, end - i - 1));
            else
                out += QStringView(text).mid(i, stop - i);
            i = stop;
            lastWord.clear();
        } else if (c == u'#') {
            // A # without a partner is copied as a plain character.
            const qsizetype end = text.indexOf(u'#', i + 1);
            if (end < 0) {
                out += c;
                ++i;
                continue;
            }
            out += translateDateLiteral(text.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (isWordChar(c)) {
            qsizetype end = i;
            while (end < text.size() && isWordChar(text.at(end)))
                ++end;
            const QString word = text.mid(i, end - i);
            const QString upper = word.toUpper();
            qsizetype next = end;
            while (next < text.size() && text.at(next).isSpace())
                ++next;
            const bool followedByParen = next < text.size() && text.at(next) == u'(';
            // A word touching a dot on either side is part of a qualified name, so a column called
            // True in t.True is left alone.
            const bool qualified = (i > 0 && text.at(i - 1) == u'.')
                                   || (end < text.size() && text.at(end) == u'.');
            if (!qualified && upper == QLatin1String("TRUE"))
                out += u'1';
            else if (!qualified && upper == QLatin1String("FALSE"))
                out += u'0';
            else if (!qualified && upper == QLatin1String("FIRST") && followedByParen)
                out += QLatin1String("MIN"); // grouped by the same column: any value is the first
            else if (server && upper == QLatin1String("ROWID")) {
                // For Pruefungen.rowid, the table name and dot have already been copied, and
                // walking back over the word before the dot gives Pruefungen, so the output reads
                // Pruefungen.PFG_ID; a bare rowid takes the statement's main table.
                const bool afterDot = i > 0 && text.at(i - 1) == u'.';
                qsizetype start = i - 1;
                while (afterDot && start > 0 && isWordChar(text.at(start - 1)))
                    --start;
                out += serverKeyColumn(afterDot ? QStringView(text).mid(start, i - 1 - start)
                                                : QStringView(mainTable(text)));
            } else if (server && !qualified && upper == QLatin1String("LAST_INSERT_ROWID")
                       && followedByParen)
                out += QLatin1String("lastval");
            else if (server && !qualified && upper == QLatin1String("LIKE"))
                out += QLatin1String("ILIKE"); // SQLite's LIKE ignores the case of letters
            else
                out += word;
            // Stored upper-cased before any rewrite, so like and LIKE both mark the next literal
            // as a pattern.
            lastWord = upper;
            i = end;
        } else {
            out += c;
            if (!c.isSpace())
                lastWord.clear();
            ++i;
        }
    }
    return out;
}

// The end of the ORDER BY list that starts at from: a closing parenthesis of the level it is
// on, LIMIT, OFFSET, a semicolon or the end of the text.
qsizetype orderListEnd(const QString &text, qsizetype from)
{
    // Quotes toggle a flag so nothing inside a literal counts; depth follows parentheses opened
    // inside the list, and a closing one at depth 0 belongs to the enclosing subquery, which ends
    // the list there.
    static const QRegularExpression stop(QStringLiteral("^\\s(LIMIT|OFFSET)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'(')
            ++depth;
        else if (c == u')' && depth-- == 0)
            return i;
        else if (depth == 0
                 && (c == u';' || (c.isSpace() && stop.match(QStringView(text).mid(i)).hasMatch())))
            return i;
    }
    return text.size();
}

// SQLite orders nulls before every value going up; the server after. Every ORDER BY term that
// does not say gets SQLite's place for them, so lists read alike on both engines.
QString placeNullsAsSqlite(const QString &text)
{
    // Each ORDER BY, subqueries included, is handled in turn, and the search resumes at the end of
    // the list just done.
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression descending(QStringLiteral("\\sDESC\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype done = 0;
    auto match = orderBy.match(text);
    while (match.hasMatch()) {
        const qsizetype start = match.capturedEnd();
        const qsizetype end = orderListEnd(text, start);
        out += text.mid(done, start - done);
        QStringList terms;
        int depth = 0;
        qsizetype termStart = start;
        // The loop runs one past end, where the character is taken as a comma so the last term
        // closes like the others; only commas outside parentheses split terms.
        for (qsizetype i = start; i <= end; ++i) {
            const QChar c = i < end ? text.at(i) : QChar(u',');
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            else if (c == u',' && depth == 0) {
                QString term = text.mid(termStart, i - termStart);
                const QString trimmed = term.trimmed();
                // Terms that already say NULLS are kept; otherwise a DESC term gets NULLS LAST and
                // the rest NULLS FIRST, so a, b DESC becomes a NULLS FIRST, b DESC NULLS LAST.
                if (!trimmed.contains(QLatin1String("NULLS"), Qt::CaseInsensitive)) {
                    // Counts the whitespace after the term, so the added words go right after its
                    // last character.
                    const qsizetype trailing = term.size()
                                               - (term.lastIndexOf(trimmed) + trimmed.size());
                    term.insert(term.size() - trailing, descending.match(trimmed).hasMatch()
                                                            ? QStringLiteral(" NULLS LAST")
                                                            : QStringLiteral(" NULLS FIRST"));
                }
                terms << term;
                termStart = i + 1;
            }
        }
        out += terms.join(u',');
        done = end;
        match = orderBy.match(text, end);
    }
    return out + text.mid(done);
}

} // namespace

QString SqlDialect::translate(const QString &statement, SqlEngine engine)
{
    // The token pass runs first, so the patterns below see engine forms, with brackets already
    // gone on the server.
    QString text = translateTokens(statement, engine);
    if (engine == SqlEngine::Postgres) {
        // SQLite's IS and IS NOT compare with a value as the server's IS [NOT] DISTINCT FROM.
        static const QRegularExpression isNot(QStringLiteral("\\bIS\\s+NOT\\s+\\?"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression is(QStringLiteral("\\bIS\\s+\\?"),
                                           QRegularExpression::CaseInsensitiveOption);
        text.replace(isNot, QStringLiteral("IS DISTINCT FROM ?"));
        // x IS ? becomes x IS NOT DISTINCT FROM ?, which, unlike = ?, is true when both sides are
        // null.
        text.replace(is, QStringLiteral("IS NOT DISTINCT FROM ?"));
        text = placeNullsAsSqlite(text);
    }

    static const QRegularExpression deleteAll(
        QStringLiteral("^\\s*DELETE\\s+\\*\\s+FROM\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    // Only a statement that begins this way changes: DELETE * FROM t becomes DELETE FROM t.
    text.replace(deleteAll, QStringLiteral("DELETE FROM "));

    // DELETE T.* FROM T LEFT JOIN U ON a = b WHERE (((c) Is Null)): rows of T without partner.
    static const QRegularExpression deleteUnmatched(
        QStringLiteral("^\\s*DELETE\\s+(\\w+)\\.\\*\\s+FROM\\s+(\\w+)\\s+LEFT\\s+JOIN\\s+(\\w+)\\s+"
                       "ON\\s+([\\w.]+)\\s*=\\s*([\\w.]+)\\s+WHERE\\s+[(\\s]*([\\w.]+)[)\\s]*"
                       "Is\\s+Null[)\\s]*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = deleteUnmatched.match(text);
    // DELETE Kunden.* FROM Kunden LEFT JOIN Pruefungen ON Kunden.ADS_ID = Pruefungen.ADS_ID WHERE
    // ... Is Null becomes DELETE FROM Kunden WHERE NOT EXISTS (SELECT 1 FROM Pruefungen WHERE
    // Kunden.ADS_ID = Pruefungen.ADS_ID).
    if (match.hasMatch()) {
        text = QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (SELECT 1 FROM %2 WHERE %3 = %4)")
                   .arg(match.captured(2), match.captured(3), match.captured(4),
                        match.captured(5));
    }

    // SQLite wants the bare column after SET: UPDATE T SET T.c = 1 becomes UPDATE T SET c = 1.
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\s+(\\w+)\\s+SET\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto updateMatch = update.match(text);
    if (updateMatch.hasMatch()) {
        static const QRegularExpression where(QStringLiteral("\\sWHERE\\s"),
                                              QRegularExpression::CaseInsensitiveOption);
        const qsizetype setStart = updateMatch.capturedEnd();
        // The SET list ends at the first WHERE or at the end of the text, and only the updated
        // table's own qualifier is removed, only there: SET Pruefer.Name = ? becomes SET Name = ?,
        // while WHERE keeps Pruefer.X.
        qsizetype setEnd = text.indexOf(where, setStart);
        if (setEnd < 0)
            setEnd = text.size();
        const QRegularExpression qualifier(QStringLiteral("\\b") + QRegularExpression::escape(
                                               updateMatch.captured(1)) + QStringLiteral("\\."),
                                           QRegularExpression::CaseInsensitiveOption);
        text = text.left(setStart) + text.mid(setStart, setEnd - setStart).replace(qualifier, {})
               + text.mid(setEnd);
    }

    static const QRegularExpression top(QStringLiteral("^(\\s*SELECT\\s+)TOP\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto topMatch = top.match(text);
    if (topMatch.hasMatch()) {
        // SELECT TOP 5 a FROM t; becomes SELECT a FROM t LIMIT 5; trailing semicolons and spaces
        // are removed first so that LIMIT ends the statement.
        const QString limit = topMatch.captured(2);
        text = topMatch.captured(1) + text.mid(topMatch.capturedEnd());
        while (text.endsWith(u';') || text.endsWith(u' '))
            text.chop(1);
        text += QStringLiteral(" LIMIT ") + limit;
    }
    return text;
}

QString SqlDialect::rowKey(const QString &table, SqlEngine engine)
{
    // Kunden gives Kunden.ADS_ID on the server and Kunden.rowid on SQLite.
    return table + u'.'
           + (engine == SqlEngine::Postgres ? serverKeyColumn(table) : QStringLiteral("rowid"));
}

QString SqlDialect::lastInsertedKey(SqlEngine engine)
{
    return engine == SqlEngine::Postgres ? QStringLiteral("SELECT lastval()")
                                         : QStringLiteral("SELECT last_insert_rowid()");
}

QString SqlDialect::caseless(const QString &expression, SqlEngine engine)
{
    // On the server the expression is lowered and compared in C collation, and caselessValue
    // lowers the bound value to match; SQLite's NOCASE folds only ASCII letters.
    return engine == SqlEngine::Postgres ? QStringLiteral("lower(%1) COLLATE \"C\"").arg(expression)
                                         : expression + QStringLiteral(" COLLATE NOCASE");
}

QString SqlDialect::caselessValue(SqlEngine engine)
{
    return engine == SqlEngine::Postgres ? QStringLiteral("lower(?)") : QStringLiteral("?");
}

QString SqlDialect::direction(bool ascending, SqlEngine engine, bool mayBeNull)
{
    // The server's own place for nulls, said outright, is the order of its plain key index.
    if (engine == SqlEngine::Postgres && !mayBeNull)
        return ascending ? QStringLiteral(" ASC NULLS LAST") : QStringLiteral(" DESC NULLS FIRST");
    // A nullable column gets SQLite's places instead: nulls before every value going up and after
    // every value going down.
    if (engine == SqlEngine::Postgres)
        return ascending ? QStringLiteral(" ASC NULLS FIRST") : QStringLiteral(" DESC NULLS LAST");
    return ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
}

QString SqlDialect::indexColumn(const QString &expression, SqlEngine engine)
{
    // On the server, NULLS FIRST lets the index serve an ascending order that puts nulls first, as
    // direction gives for nullable columns.
    return engine == SqlEngine::Postgres ? expression + QStringLiteral(" NULLS FIRST") : expression;
}

QVariant SqlDialect::toStorage(const QVariant &value)
{
    // A null passes unchanged; a date becomes midnight of that day as text, a bool becomes the
    // integer 0 or 1, and every other type goes through as it is.
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateTimeToStorage(value.toDateTime());
    case QMetaType::QDate:
        return dateTimeToStorage(value.toDate().startOfDay());
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

QString SqlDialect::dateTimeToStorage(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime SqlDialect::dateTimeFromStorage(QStringView text)
{
    auto number = [&](qsizetype from, qsizetype length, bool *ok) {
        int value = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            const QChar c = text.at(i);
            if (!c.isDigit()) {
                *ok = false;
                return 0;
            }
            value = value * 10 + c.digitValue();
        }
        return value;
    };
    // The layout is strict: 10 characters for a date, or 19 with a space or T at offset 10; year,
    // month and day are read at offsets 0, 5 and 8, the time at 11, 14 and 17, and the separators
    // are not checked.
    bool ok = text.size() == 10 || (text.size() == 19
                                     && (text.at(10) == u' ' || text.at(10) == u'T'));
    if (!ok)
        return {};
    const QDate date(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
    QTime time(0, 0);
    if (text.size() == 19)
        time = QTime(number(11, 2, &ok), number(14, 2, &ok), number(17, 2, &ok));
    // Out-of-range fields such as month 13 or hour 24 give an invalid date or time, and so an
    // empty result.
    if (!ok || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDateTime SqlDialect::parseDateLiteral(const QString &literal, const QLocale &locale)
{
    // ISO text is taken first; otherwise the locale's fixed short date format is loosened to one-
    // or two-digit day and month, then tried with seconds, with minutes and with no time.
    const QString text = literal.trimmed();
    QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return iso;
    // Day and month with one or two digits, year with four, then optional time of day.
    QString flexible = fixedShortDateFormat(locale);
    flexible.replace(QLatin1String("dd"), QLatin1String("d"));
    flexible.replace(QLatin1String("MM"), QLatin1String("M"));
    for (const char *suffix : {" H:mm:ss", " H:mm", ""}) {
        const QDateTime value = locale.toDateTime(text, flexible + QLatin1String(suffix));
        if (value.isValid())
            return value;
    }
    QString twoDigitYear = flexible;
    twoDigitYear.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    for (const char *suffix : {" H:mm:ss", " H:mm", ""}) {
        QDateTime value = locale.toDateTime(text, twoDigitYear + QLatin1String(suffix));
        if (value.isValid()) {
            const int year = value.date().year() % 100;
            // Two-digit years below 30 land in the 2000s and the rest in the 1900s; addYears moves
            // the parsed year by the difference.
            return value.addYears((year < 30 ? 2000 + year : 1900 + year) - value.date().year());
        }
    }
    return {};
}
