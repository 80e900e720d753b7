/*
 * Writes the rows of an ImportTable into the Kunden table according to an ImportMapping. run reads
 * the declared column sizes, resolves each mapped entry to a source field index, and loads every
 * stored customer number into a case-folded hash of row ids. It then prepares one INSERT and one
 * UPDATE over the same column list and, inside a single transaction, inserts, updates or skips
 * each row while counting the outcome. ImportCountsMessage turns those counts into the closing
 * text.
 */
#include "masterdata/import/CustomerImport.h"

#include "database/Database.h"
#include "text/StringTable.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

struct MappedColumn
{
    QString column;
    int sourceIndex; // -1: the source has no such field
    int size;
};

// The stored text of a source value: cut to the column, and an empty cell an empty text, as a
// text file gives it, never NULL (spreadsheets hand over empty cells as nothing at all).
QString cut(const QString &value, int size)
{
    if (value.isEmpty())
        return QStringLiteral("");
    // A size of 0 leaves the text whole; otherwise it is cut from the left, so "ABCDEFGH" into a
    // column of size 5 is stored as "ABCDE".
    return size > 0 && value.size() > size ? value.left(size) : value;
}

// Every lookup and insertion in the customers hash goes through this, so "ab12" and "AB12" find
// the same customer.
QString keyOf(const QString &customerNumber)
{
    return customerNumber.toCaseFolded();
}

// One prepared query that run executes once per row with fresh positional values, so the SQL is
// translated and prepared only once per import.
class Statement
{
public:
    Statement(Database &database, const QString &text) : m_database(database),
        m_query(database.connection())
    {
        if (!m_query.prepare(SqlDialect::translate(text, database.engine())))
            m_database.raise(m_query.lastError());
    }

    void run(const QVariantList &values)
    {
        for (qsizetype i = 0; i < values.size(); ++i)
            m_query.bindValue(int(i), values.at(i));
        if (!m_query.exec())
            m_database.raise(m_query.lastError());
    }

    QVariant lastInsertId() const
    {
        // The server's driver knows no id of the last insert; the server does.
        if (!m_database.isServer())
            return m_query.lastInsertId();
        // On a server database the new key comes from a separate select; when it returns no row an
        // invalid QVariant is returned, which run turns into 0.
        QSqlQuery key = m_database.select(SqlDialect::lastInsertedKey(SqlEngine::Postgres));
        return key.next() ? key.value(0) : QVariant();
    }

private:
    Database &m_database;
    QSqlQuery m_query;
};

} // namespace

CustomerImport::CustomerImport(Database &database, const ImportMapping &mapping,
                               UpdateMethod method)
    : m_database(database)
    , m_mapping(mapping)
    , m_method(method)
{}

// Each declared type is searched for a parenthesised number: "VARCHAR(40)" gives 40, while
// "INTEGER" and "NUMERIC(10,2)" do not match the pattern and give 0.
QHash<QString, int> CustomerImport::columnSizes(Database &database)
{
    static const QRegularExpression sizePattern(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    QHash<QString, int> sizes;
    const QHash<QString, QString> types = database.declaredTypes(QStringLiteral("Kunden"));
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        const QRegularExpressionMatch match = sizePattern.match(it.value());
        sizes.insert(it.key(), match.hasMatch() ? match.captured(1).toInt() : 0);
    }
    return sizes;
}

ImportCounts CustomerImport::run(const ImportTable &table, const std::function<bool()> &afterRow)
{
    const QHash<QString, int> sizes = columnSizes(m_database);
    QList<MappedColumn> mapped;
    int keySource = -1;
    for (qsizetype i = 0; i < m_mapping.entries().size(); ++i) {
        const ImportMapping::Entry &entry = m_mapping.entries().at(i);
        if (entry.source.isEmpty())
            continue;
        // A source field the table lacks gives -1; that column is still written, as an empty text,
        // for every row.
        const int source = table.fieldIndex(entry.source);
        mapped.append({entry.column, source, sizes.value(entry.column.toLower())});
        // keySource stays -1 when the key entry has no source, and then every row is counted as
        // not added.
        if (i == ImportMapping::keyEntry)
            keySource = source;
    }
    const int keySize = sizes.value(QStringLiteral("ads_kundennr"));

    // The first customer of each number, as a forward search from the first record finds it.
    QHash<QString, qint64> customers;
    // Ordering by rowid and keeping only the first hit makes numbers that repeat in the table
    // resolve to the lowest rowid.
    QSqlQuery existing = m_database.select(
        QStringLiteral("SELECT rowid, ADS_KundenNr FROM Kunden ORDER BY rowid"));
    while (existing.next()) {
        const QString key = keyOf(existing.value(1).toString());
        if (!customers.contains(key))
            customers.insert(key, existing.value(0).toLongLong());
    }

    QStringList columns;
    QStringList assignments;
    for (const MappedColumn &column : std::as_const(mapped)) {
        columns << column.column;
        assignments << column.column + QStringLiteral(" = ?");
    }
    // With three mapped columns "?, " is repeated three times and the trailing two characters
    // chopped, giving "?, ?, ?".
    Statement insert(m_database, QStringLiteral("INSERT INTO Kunden (%1) VALUES (%2)")
                                     .arg(columns.join(QStringLiteral(", ")),
                                          QStringLiteral("?, ").repeated(columns.size())
                                              .chopped(2)));
    Statement update(m_database, QStringLiteral("UPDATE Kunden SET %1 WHERE rowid = ?")
                                     .arg(assignments.join(QStringLiteral(", "))));

    ImportCounts counts;
    m_database.beginTrans();
    try {
        for (const QStringList &row : table.rows) {
            // The number is cut to the key column's size before lookup, so with size 6 the values
            // "1234567" and "1234568" both become "123456" and hit the same customer.
            const QString number = keySource >= 0 && keySource < row.size()
                                       ? cut(row.at(keySource), keySize) : QString();
            if (number.isEmpty()) {
                ++counts.notAdded;
            } else {
                const auto found = customers.constFind(keyOf(number));
                const bool isNew = found == customers.cend();
                if (!isNew && m_method == UpdateMethod::NoUpdate) {
                    ++counts.notAdded;
                } else {
                    QVariantList values;
                    for (const MappedColumn &column : std::as_const(mapped)) {
                        const QString value = column.sourceIndex >= 0
                                                      && column.sourceIndex < row.size()
                                                  ? row.at(column.sourceIndex) : QString();
                        values << cut(value, column.size);
                    }
                    if (isNew) {
                        insert.run(values);
                        // Recording the new rowid makes a later row with the same number in this
                        // source update this customer, or be skipped under NoUpdate, instead of
                        // inserting a second one.
                        customers.insert(keyOf(number), insert.lastInsertId().toLongLong());
                        ++counts.added;
                    } else {
                        update.run(values << *found);
                        ++counts.changed;
                    }
                }
            }
            // Runs for skipped rows too; a false return leaves the loop and falls through to the
            // commit, so the rows already written stay and the counts cover them.
            if (afterRow && !afterRow())
                break;
        }
        m_database.commitTrans();
    } catch (...) {
        // A failed import leaves the table as it was, so the counts never lie about it.
        if (m_database.inTransaction())
            m_database.rollbackTrans();
        throw;
    }
    return counts;
}

QString ImportCountsMessage(const ImportCounts &counts)
{
    return resString(TextId::ImportCompleted) + u'\n' + resString(TextId::ImportRecordsAdded)
           + QString::number(counts.added) + u'\n' + resString(TextId::ImportRecordsChanged)
           + QString::number(counts.changed) + u'\n' + resString(TextId::ImportRecordsNotAdded)
           + QString::number(counts.notAdded);
}
