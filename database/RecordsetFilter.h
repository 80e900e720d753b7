#pragma once

#include "database/RecordsetField.h"
#include "database/SqlDialect.h"

#include <QList>
#include <QLocale>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3;

// A recordset filter text, parsed once and evaluated against rows in memory.
//
// Grammar (keywords in any case):
//   filter     := andTerm { OR andTerm }
//   andTerm    := factor { AND factor }
//   factor     := "(" filter ")" | field operator value
//   field      := "[" name "]" | name
//   operator   := "=" | "<>" | "<" | ">" | "<=" | ">=" | LIKE
//   value      := 'text' (a quote doubled inside) | #date# | number | TRUE | FALSE | NULL
// Dates are written in the locale's short date format, optionally with a time of day. LIKE
// takes * or % for any run of characters and ? for one; text compares ignore case. A text
// that does not follow the grammar throws error 3001; an unknown field 3265.
class RecordsetFilter
{
public:
    // What the filter reads: the stored value of a field of the row under test.
    class Row
    {
    public:
        virtual ~Row() = default;
        virtual QVariant value(int field) const = 0;
    };

    RecordsetFilter(const QString &text, const QList<RecordsetField> &fields,
                    const QLocale &locale = QLocale());
    ~RecordsetFilter();
    RecordsetFilter(RecordsetFilter &&) noexcept;
    RecordsetFilter &operator=(RecordsetFilter &&) noexcept;

    bool matches(const Row &row) const;

    // A value a condition binds to one of its ? marks: a value, or a term of the filter that the
    // database hands back to termFunction.
    struct SqlParameter
    {
        QVariant value;
        const void *term = nullptr;
    };
    struct SqlCondition
    {
        QString text;
        std::vector<SqlParameter> parameters;
    };
    // The filter as a condition the database evaluates, given each field's SQL expression.
    // Comparisons that SQL states with the same meaning go in as SQL, so that indexes serve
    // them; the others (case-insensitive texts beyond ASCII, LIKE on numbers, fields of no
    // declared type) call termFunction on a file, which evaluates the term here, exactly as
    // matches(); a server, which cannot call back, states them with its own functions, which
    // fold the case of every letter. The filter must outlive every statement that holds the
    // condition.
    SqlCondition sql(const QStringList &fieldExpressions,
                     SqlEngine engine = SqlEngine::Sqlite) const;
    static constexpr const char *termFunction = "l4_filter_term";
    static constexpr const char *termPointerType = "RecordsetFilter::Node";
    // Makes termFunction known to a connection; Database::open does it.
    static void registerTermFunction(sqlite3 *connection);
    // The field positions the filter reads.
    QList<int> fieldsUsed() const;

    // A text as a filter value: between quotes, with quotes inside doubled.
    static QString quoted(const QString &text);
    // A field's name as filter and sort texts write it: between brackets.
    static QString field(const QString &name);

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};
