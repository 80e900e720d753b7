/*
 * Reads and writes the rows shared by a recordset and its clones (the views). prepare() parses the
 * select text into fields, key tables and, where it can, paging parts. load() then reads every row
 * straight through SQLite or through Qt SQL, or, for a paged list, leaves rows empty for
 * storeRow() to fill slot by slot. Edits are staged per row in edited with a changed bit per
 * field. write() sends them to the database through writeRow() and then folds them into values.
 * markGone() tells every view before it clears a row, and releaseUnused() hands unused slots back
 * to freeSlots.
 */
#include "database/RecordsetData.h"

#include "database/Database.h"
#include "database/DatabaseError.h"
#include "database/SqlDialect.h"
#include "database/ListQuery.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace {

const QString source = QStringLiteral("Recordset");

// Visits every position of text from `from` on that lies outside quotes, brackets and
// parentheses; returns the first position for which visit() is true, or -1.
template<typename Visit>
qsizetype scanTopLevel(const QString &text, qsizetype from, Visit visit)
{
    // depth counts open parentheses, and quote holds the closing character awaited (' for a
    // string, ] for a bracketed name), so commas and keywords inside either are never visited.
    int depth = 0;
    QChar quote;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside a quote only its closing character counts. A doubled '' closes the string and
        // opens it again, so an escaped quote leaves the scan inside the string.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && visit(i)) {
            return i;
        }
    }
    return -1;
}

// Splits text at top-level commas, outside quotes, brackets and parentheses.
QStringList splitItems(const QString &text)
{
    QStringList items;
    qsizetype start = 0;
    // Example: "a, f(b, c), 'x,y'" gives "a", "f(b, c)" and "'x,y'". Only the first comma is at
    // the top level.
    scanTopLevel(text, 0, [&](qsizetype i) {
        if (text.at(i) == u',') {
            items << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
        return false;
    });
    // The text after the last comma is always added, so an empty text yields one empty item.
    items << text.mid(start).trimmed();
    return items;
}

// Position of a keyword at the top level of a statement, or -1.
qsizetype findTopLevel(const QString &text, const QString &keyword, qsizetype from = 0)
{
    // Only whole words match: the characters before and after must not be letters or digits, so
    // FROM does not match inside XFROM or FROMS.
    return scanTopLevel(text, from, [&](qsizetype i) {
        if ((i > 0 && text.at(i - 1).isLetterOrNumber())
            || !QStringView(text).mid(i).startsWith(keyword, Qt::CaseInsensitive))
            return false;
        const qsizetype end = i + keyword.size();
        return end >= text.size() || !text.at(end).isLetterOrNumber();
    });
}

// Gives repeated texts of a column (names, inspectors, instrument numbers) one shared copy;
// gives up on columns whose texts are mostly distinct, such as dates.
class TextInterner
{
public:
    QString text(const char *data, int size, size_t rowsSoFar)
    {
        // Texts over 64 bytes are converted every time and never stored.
        if (!m_enabled || size > 64)
            return QString::fromUtf8(data, size);
        const std::string_view key(data, size_t(size));
        const auto it = m_texts.find(key);
        if (it != m_texts.end())
            return it->second;
        QString value = QString::fromUtf8(data, size);
        m_texts.emplace(std::string(key), value);
        // Example: after 9000 rows, 5000 distinct texts give 10000 > 9000, so interning stops for
        // this column and the map is freed. Texts already returned keep their shared copies.
        if (m_texts.size() > 4096 && m_texts.size() * 2 > rowsSoFar) {
            m_enabled = false;
            m_texts.clear();
        }
        return value;
    }

private:
    // is_transparent together with std::equal_to<> lets find() take the string_view without
    // building a std::string for each lookup.
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>()(text);
        }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
    bool m_enabled = true;
};

// The load statement puts the key of slot n in the result column right after the fields, so it is
// read at fieldCount + n.
QString keyAlias(int slot)
{
    return QStringLiteral("__key%1").arg(slot);
}

} // namespace

RecordsetData::RecordsetData(Database *db, const QString &text, LockType lock)
    : database(db), selectText(text), lockType(lock)
{
    // Rows held in memory have no database, so nothing is parsed and load() returns at once.
    if (database)
        prepare();
}

// Reads the select list: which columns are plain table columns (written back by key), which
// are long texts, and which tables need their key in every row.
void RecordsetData::prepare()
{
    // The optional DISTINCT or TOP n, with its trailing space, is captured into m_prefix and put
    // back by loadStatement().
    static const QRegularExpression selectHead(
        QStringLiteral("^\\s*SELECT\\s+((?:DISTINCT\\s+|TOP\\s+\\d+\\s+)?)"),
        QRegularExpression::CaseInsensitiveOption);
    // Example: "[Orders].[Total] AS [Sum]" gives the expression "[Orders].[Total]" and the name
    // "Sum".
    static const QRegularExpression aliased(QStringLiteral("^(.*?)\\s+AS\\s+\\[([^\\]]*)\\]$"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    // Only a bare Table.Column, with or without brackets, counts as plain; any function or
    // arithmetic makes the field computed.
    static const QRegularExpression plainColumn(
        QStringLiteral("^\\[?(\\w+)\\]?\\.\\[?(\\w+)\\]?$"));
    // A Table.Column inside parentheses, as in Max(Orders.Total), lends the field its declared
    // type only. The field gets no table and so stays unwritable.
    static const QRegularExpression innerColumn(QStringLiteral("\\(\\s*(\\w+)\\.(\\w+)\\s*\\)"));

    const auto head = selectHead.match(selectText);
    // FROM is looked for at the top level after the head, so a FROM inside a subquery or a string
    // is skipped.
    const qsizetype from = head.hasMatch() ? findTopLevel(selectText, QStringLiteral("FROM"),
                                                          head.capturedEnd())
                                           : -1;
    if (from < 0)
        return; // not a select list we can read: run as written, read-only
    m_prefix = head.captured(1);
    // m_tail keeps everything from FROM on as written, for loadStatement() and preparePaging().
    m_tail = selectText.mid(from);
    const QStringList items = splitItems(selectText.mid(head.capturedEnd(),
                                                        from - head.capturedEnd()));
    // DISTINCT, TOP or a top-level GROUP make the list grouped. Then no field gets a table,
    // nothing can be written back, and the list is not paged.
    const bool grouped = !m_prefix.isEmpty()
                         || findTopLevel(m_tail, QStringLiteral("GROUP")) >= 0;

    QHash<QString, QHash<QString, QString>> declared; // table -> column -> declared type
    // Declared types are read once per table for this parse, and columns are looked up
    // lower-cased.
    auto declaredType = [&](const QString &table, const QString &column) {
        if (!declared.contains(table))
            declared.insert(table, database->declaredTypes(table));
        return declared.value(table).value(column.toLower());
    };

    QStringList fieldSql;
    for (const QString &item : items) {
        RecordsetField field;
        QString expression = item;
        const auto alias = aliased.match(item);
        if (alias.hasMatch()) {
            expression = alias.captured(1).trimmed();
            field.name = alias.captured(2);
        }
        fieldSql << expression;
        const auto plain = plainColumn.match(expression);
        if (plain.hasMatch()) {
            field.type = RecordsetField::typeFromDeclaration(
                declaredType(plain.captured(1), plain.captured(2)));
            if (field.name.isEmpty())
                field.name = plain.captured(2);
            if (!grouped) {
                field.table = plain.captured(1);
                field.column = plain.captured(2);
                // Key tables are numbered in the order first seen. Example: fields A.x, B.y, A.z
                // get key slots 0, 1, 0.
                field.keySlot = int(keyTables.indexOf(field.table));
                if (field.keySlot < 0) {
                    field.keySlot = int(keyTables.size());
                    keyTables << field.table;
                }
                // A memo column is read as NULL with the list; stored() fetches its text one row
                // at a time by key.
                if (field.type == RecordsetField::Type::Memo) {
                    field.lazy = true;
                    expression = QStringLiteral("NULL");
                }
            }
        } else if (const auto inner = innerColumn.match(expression); inner.hasMatch()) {
            field.type = RecordsetField::typeFromDeclaration(
                declaredType(inner.captured(1), inner.captured(2)));
        }
        // An unaliased expression that is not a plain column is named by its own text.
        if (field.name.isEmpty())
            field.name = expression;
        // The statement's column i is always field i, even where a memo was replaced by NULL.
        m_expressions << expression + QStringLiteral(" AS [") + field.name + u']';
        // Names are stored lower-cased for lookups that ignore case; a repeated name maps to the
        // later field.
        fieldByName.insert(field.name.toLower(), int(fields.size()));
        fields << field;
    }
    m_parsed = true;
    // Only ungrouped lists with at least one key table, not held for batch writing, are considered
    // for paging.
    if (!grouped && !keyTables.isEmpty() && lockType != LockType::BatchOptimistic)
        preparePaging(fieldSql);
}

// Splits the select's tail into its FROM, WHERE and ORDER BY; leaves the list unpaged when the
// tail holds anything else.
void RecordsetData::preparePaging(const QStringList &fieldSql)
{
    QString tail = m_tail.trimmed();
    // Trailing semicolons go so the FROM and WHERE parts can be placed inside other statements.
    while (tail.endsWith(u';'))
        tail.chop(1);
    // Any of these at the top level leaves paging unset, so the list is read whole.
    for (const char *other : {"GROUP", "HAVING", "UNION", "LIMIT", "TOP"}) {
        if (findTopLevel(tail, QString::fromLatin1(other)) >= 0)
            return;
    }
    Paging result;
    const SqlEngine engine = database->engine();
    // Example: "ORDER BY [Name] DESC, [Id]" gives ([Name], descending) and ([Id], ascending), each
    // translated to the engine's dialect.
    const qsizetype orderAt = findTopLevel(tail, QStringLiteral("ORDER"));
    if (orderAt >= 0) {
        static const QRegularExpression orderBy(QStringLiteral("^ORDER\\s+BY\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QString list = tail.mid(orderAt);
        const auto head = orderBy.match(list);
        // ORDER without a following BY gives up paging.
        if (!head.hasMatch())
            return;
        static const QRegularExpression direction(QStringLiteral("^(.*?)\\s+(ASC|DESC)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        for (const QString &term : splitItems(list.mid(head.capturedEnd()))) {
            const auto match = direction.match(term);
            const QString expression = match.hasMatch() ? match.captured(1) : term;
            const bool descending = match.hasMatch()
                                    && match.captured(2).compare(QLatin1String("DESC"),
                                                                 Qt::CaseInsensitive)
                                           == 0;
            result.order.append({SqlDialect::translate(expression.trimmed(), engine), descending});
        }
        // The tail is cut before ORDER and then before WHERE, leaving only the FROM clause with
        // its joins.
        tail = tail.left(orderAt).trimmed();
    }
    const qsizetype whereAt = findTopLevel(tail, QStringLiteral("WHERE"));
    if (whereAt >= 0) {
        // The 5 skips the word WHERE itself.
        result.where = SqlDialect::translate(tail.mid(whereAt + 5).trimmed(), engine);
        tail = tail.left(whereAt).trimmed();
    }
    result.from = SqlDialect::translate(tail, engine);
    for (const QString &expression : fieldSql)
        result.fieldSql << SqlDialect::translate(expression, engine);
    // Key columns follow slot order, matching the keys kept in each Row.
    for (const QString &table : std::as_const(keyTables))
        result.keyColumns << SqlDialect::rowKey(table, engine);
    // paging is only set once every part has been parsed; each early return leaves it as it was.
    paging = std::move(result);
}

QString RecordsetData::loadStatement() const
{
    QStringList items = m_expressions;
    // Example: with 3 fields and 2 key tables, result columns 3 and 4 carry __key0 and __key1.
    for (int slot = 0; slot < keyTables.size(); ++slot)
        items << SqlDialect::rowKey(keyTables.at(slot), database->engine()) + QStringLiteral(" AS ")
                     + keyAlias(slot);
    return QStringLiteral("SELECT ") + m_prefix + items.join(QStringLiteral(", ")) + u' '
           + m_tail;
}

void RecordsetData::load()
{
    if (!database)
        return;
    // Prepared memo lookups are dropped on every load.
    m_lazyQueries.clear();
    // A paged list drops all rows, the slot map and the free list; storeRow() refills them page by
    // page.
    if (paging) {
        rows.clear();
        slotByKeys.clear();
        freeSlots.clear();
        return;
    }
    // A select that prepare() could not read is run as written; its fields come from the query's
    // record.
    if (!m_parsed) {
        loadThroughQt();
        return;
    }
    // The list is read straight through SQLite: Qt SQL's row cache costs as much again.
    sqlite3 *connection = database->nativeHandle();
    // Without a native SQLite handle the same statement, keys included, goes through Qt SQL.
    if (!connection) {
        loadWithKeysThroughQt();
        return;
    }
    const QByteArray statement = SqlDialect::translate(loadStatement()).toUtf8();
    sqlite3_stmt *query = nullptr;
    // sqliteFailed() throws, so no step runs on a statement that failed to prepare.
    if (sqlite3_prepare_v2(connection, statement.constData(), int(statement.size()), &query,
                           nullptr) != SQLITE_OK) {
        sqliteFailed(connection);
    }
    const int fieldTotal = int(fields.size());
    const int keyTotal = int(keyTables.size());
    rows.clear(); // frees the old rows before the new ones arrive
    std::vector<Row> loaded;
    // Each field has its own interner, so each column decides by itself whether sharing its texts
    // pays.
    std::vector<TextInterner> interners{size_t(fieldTotal)};
    int result;
    while ((result = sqlite3_step(query)) == SQLITE_ROW) {
        Row row;
        row.values.resize(fieldTotal);
        for (int i = 0; i < fieldTotal; ++i) {
            // Lazy fields are always left null, and so are SQL NULLs; those QVariants stay
            // invalid.
            switch (fields.at(i).lazy ? SQLITE_NULL : sqlite3_column_type(query, i)) {
            case SQLITE_INTEGER:
                row.values[i] = qlonglong(sqlite3_column_int64(query, i));
                break;
            case SQLITE_FLOAT:
                row.values[i] = sqlite3_column_double(query, i);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(query, i));
                // sqlite3_column_bytes is called after sqlite3_column_text, so the length is that
                // of the UTF-8 text.
                row.values[i] = interners[size_t(i)].text(text, sqlite3_column_bytes(query, i),
                                                           loaded.size());
                break;
            }
            default:
                break;
            }
        }
        row.keys.resize(keyTotal);
        for (int slot = 0; slot < keyTotal; ++slot)
            row.keys[slot] = sqlite3_column_int64(query, fieldTotal + slot);
        loaded.push_back(std::move(row));
    }
    sqlite3_finalize(query);
    // A successful read ends in SQLITE_DONE; any other code throws after finalizing, and rows
    // stays cleared.
    if (result != SQLITE_DONE)
        sqliteFailed(connection);
    // rows is only replaced once the whole read has succeeded.
    rows = std::move(loaded);
}

int RecordsetData::storeRow(const ListQuery &query)
{
    const int fieldTotal = int(fields.size());
    QList<qint64> keys(keyTables.size());
    for (int slot = 0; slot < keys.size(); ++slot)
        keys[slot] = query.integer(fieldTotal + slot);
    // A slot already holding this row keeps its pending edit or status, so a reread page never
    // overwrites a change not yet written.
    int slot = slotByKeys.value(keys, -1);
    if (slot >= 0) {
        const Row &kept = rows[size_t(slot)];
        if (!kept.edited.isEmpty() || kept.status != Row::Status::Unchanged)
            return slot;
    } else if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = int(rows.size());
        rows.emplace_back();
    }
    Row &row = rows[size_t(slot)];
    // Resetting the row drops any old edits, status and keys of a reused slot.
    row = Row();
    row.values.resize(fieldTotal);
    for (int i = 0; i < fieldTotal; ++i) {
        if (!fields.at(i).lazy)
            row.values[i] = query.value(i);
    }
    row.keys = keys;
    // The same row read on two pages lands in the same slot.
    slotByKeys.insert(keys, slot);
    return slot;
}

void RecordsetData::releaseUnused()
{
    // A few screens of every open view; beyond that rows are read again when needed.
    constexpr size_t keptRows = 4096;
    // Counts live slots, that is all rows less the free ones; nothing is released at 4096 or
    // fewer.
    if (rows.size() - freeSlots.size() <= keptRows)
        return;
    std::vector<int> held;
    // Each view adds the slots it still uses. Those, and rows with edits or a status other than
    // Unchanged, are kept.
    for (Recordset *view : std::as_const(views))
        view->collectSlots(held);
    std::vector<bool> keep(rows.size(), false);
    for (int slot : held)
        keep[size_t(slot)] = true;
    for (int slot = 0; slot < int(rows.size()); ++slot) {
        Row &row = rows[size_t(slot)];
        if (keep[size_t(slot)] || row.status == Row::Status::Gone || !row.edited.isEmpty()
            || row.status != Row::Status::Unchanged)
            continue;
        slotByKeys.remove(row.keys);
        row = Row();
        // A released slot becomes Gone and goes to freeSlots; the row is read again through
        // storeRow() if it is asked for.
        row.status = Row::Status::Gone;
        freeSlots.push_back(slot);
    }
}

void RecordsetData::loadThroughQt()
{
    QSqlQuery query = database->select(selectText);
    // Fields are built from the record only on the first load, so a requery keeps them and their
    // indexes.
    if (fields.isEmpty()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            fields << RecordsetField::named(record.fieldName(i));
            fieldByName.insert(record.fieldName(i).toLower(), i);
        }
    }
    std::vector<Row> loaded;
    while (query.next()) {
        Row row;
        for (int i = 0; i < fields.size(); ++i)
            row.values << query.value(i);
        loaded.push_back(std::move(row));
    }
    // On an error the exception is raised before rows is touched, so the old rows stay.
    if (query.lastError().isValid())
        database->raise(query.lastError());
    rows = std::move(loaded);
}

// A server's list, with each key table's key behind the fields.
void RecordsetData::loadWithKeysThroughQt()
{
    QSqlQuery query = database->select(loadStatement());
    const int fieldTotal = int(fields.size());
    const int keyTotal = int(keyTables.size());
    rows.clear();
    std::vector<Row> loaded;
    while (query.next()) {
        Row row;
        row.values.resize(fieldTotal);
        for (int i = 0; i < fieldTotal; ++i) {
            if (!fields.at(i).lazy)
                row.values[i] = query.value(i);
        }
        row.keys.resize(keyTotal);
        for (int slot = 0; slot < keyTotal; ++slot)
            row.keys[slot] = query.value(fieldTotal + slot).toLongLong();
        loaded.push_back(std::move(row));
    }
    if (query.lastError().isValid())
        database->raise(query.lastError());
    rows = std::move(loaded);
}

void RecordsetData::sqliteFailed(sqlite3 *connection) const
{
    // The SQLite message and extended error code are wrapped in a QSqlError and thrown through
    // DatabaseError::fromSql with the database's file path.
    throw DatabaseError::fromSql(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(connection)),
                                           QSqlError::StatementError,
                                           QString::number(sqlite3_extended_errcode(connection))),
                                 source, database->filePath());
}

QVariant RecordsetData::stored(int rowIndex, int field)
{
    Row &row = rows[rowIndex];
    // A changed field's edited value wins over anything read.
    if (!row.edited.isEmpty() && row.changed.testBit(field))
        return row.edited.at(field);
    const RecordsetField &f = fields.at(field);
    if (!f.lazy)
        return row.edited.isEmpty() ? row.values.at(field) : row.edited.at(field);
    const qint64 key = row.keys.at(f.keySlot);
    // A key of 0 means the row has no entry in that table yet, so a lazy field reads as null.
    if (key == 0 || !database)
        return {};
    auto it = m_lazyQueries.find(field);
    // One prepared query per lazy field, kept until the next load().
    if (it == m_lazyQueries.end()) {
        QSqlQuery query(database->connection());
        if (!query.prepare(SqlDialect::translate(
                QStringLiteral("SELECT [%1] FROM [%2] WHERE rowid = ?").arg(f.column, f.table),
                database->engine())))
            database->raise(query.lastError());
        it = m_lazyQueries.insert(field, query);
    }
    it->bindValue(0, key);
    if (!it->exec())
        database->raise(it->lastError());
    const QVariant value = it->next() ? it->value(0) : QVariant();
    // finish() releases the result so the cached statement can be bound again.
    it->finish();
    return value;
}

void RecordsetData::setStored(int rowIndex, int field, const QVariant &value)
{
    // A read-only list refuses every edit. A field with no table is refused when a database backs
    // the list; rows held in memory take any field.
    if (lockType == LockType::ReadOnly)
        notUpdatable(QStringLiteral("the list is read-only"));
    const RecordsetField &f = fields.at(field);
    if (database && f.table.isEmpty())
        notUpdatable(QStringLiteral("the field [%1] is computed").arg(f.name));
    Row &row = rows[rowIndex];
    // The first edit of a row copies values into edited and sizes the changed bits; later edits
    // add to that copy.
    if (row.edited.isEmpty()) {
        row.edited = row.values;
        row.changed = QBitArray(int(fields.size()));
    }
    row.edited[field] = SqlDialect::toStorage(value);
    row.changed.setBit(field);
    row.editing = true;
    // An Added row stays Added; only an Unchanged one becomes Modified.
    if (row.status == Row::Status::Unchanged)
        row.status = Row::Status::Modified;
}

bool RecordsetData::isVisible(int rowIndex) const
{
    const Row::Status status = rows.at(rowIndex).status;
    // A Deleted row stays in rows until it is written, only hidden; a Gone slot holds nothing.
    return status != Row::Status::Deleted && status != Row::Status::Gone;
}

void RecordsetData::write(const QList<int> &rowIndexes)
{
    // Every row goes to the database before any is folded into memory, so if one write throws, no
    // row's status is reset.
    for (int index : rowIndexes) {
        if (database)
            writeRow(rows[index]);
    }
    for (int index : rowIndexes) {
        Row &row = rows[index];
        if (row.status == Row::Status::Deleted) {
            // A written delete leaves every view and the slot becomes Gone.
            markGone(index);
            continue;
        }
        if (!row.edited.isEmpty()) {
            for (int i = 0; i < fields.size(); ++i) {
                // Lazy fields are not copied into values; stored() reads them from the database
                // again.
                if (row.changed.testBit(i) && !fields.at(i).lazy)
                    row.values[i] = row.edited.at(i);
            }
        }
        row.edited.clear();
        row.changed.clear();
        row.editing = false;
        row.status = Row::Status::Unchanged;
        // An added row only got its keys from writeRow(), so a paged list registers it under them
        // here.
        if (paging)
            slotByKeys.insert(row.keys, index);
    }
}

void RecordsetData::writeRow(Row &row)
{
    using Status = Row::Status;
    if (row.status == Status::Unchanged || row.status == Status::Gone)
        return;
    if (keyTables.isEmpty())
        notUpdatable(QStringLiteral("the list has no table to write to"));
    if (row.status == Status::Deleted) {
        // The delete goes by the first key table's key. A key of 0 deletes nothing and raises
        // nothing; a delete that matches no row throws RowNotFound.
        const qint64 key = row.keys.value(0);
        if (key != 0 && database->execute(QStringLiteral("DELETE FROM [%1] WHERE rowid = ?")
                                              .arg(keyTables.first()), {key}) == 0) {
            throw DatabaseError::make(DatabaseError::RowNotFound, source,
                                      QStringLiteral("The row to delete is no longer in the "
                                                     "database; nothing was deleted."));
        }
        return;
    }
    // For each key table, that table's changed fields make one INSERT or UPDATE.
    for (int slot = 0; slot < keyTables.size(); ++slot) {
        QStringList columns;
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).keySlot == slot && row.changed.testBit(i)) {
                columns << u'[' + fields.at(i).column + u']';
                values << row.edited.at(i);
            }
        }
        const QString &table = keyTables.at(slot);
        if (row.status == Status::Added) {
            // A new row always gets an entry in the first table, with default values when nothing
            // was set; later tables only when one of their fields was set.
            if (columns.isEmpty() && slot > 0)
                continue;
            const QString statement
                = columns.isEmpty()
                      ? QStringLiteral("INSERT INTO [%1] DEFAULT VALUES").arg(table)
                      : QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?"))
                                     .join(QStringLiteral(", ")));
            QSqlQuery query = database->select(statement, values);
            // The new key comes from lastInsertId(); resync() then reads back the columns the user
            // did not set.
            row.keys[slot] = query.lastInsertId().toLongLong();
            resync(row, slot);
        } else if (!columns.isEmpty()) {
            // A changed field of a table the row has no entry in cannot be written.
            if (row.keys.at(slot) == 0)
                notUpdatable(QStringLiteral("the row has no entry in [%1]").arg(table));
            values << row.keys.at(slot);
            // Example: columns [a] and [b] give "UPDATE [T] SET [a] = ?, [b] = ? WHERE rowid = ?",
            // bound to a, b and the key.
            const QString statement = QStringLiteral("UPDATE [%1] SET %2 = ? WHERE rowid = ?")
                                          .arg(table, columns.join(QStringLiteral(" = ?, ")));
            // No row touched means the row is gone from the database, so RowNotFound is thrown.
            if (database->execute(statement, values) == 0) {
                throw DatabaseError::make(DatabaseError::RowNotFound, source,
                                          QStringLiteral("The row to change is no longer in the "
                                                         "database; nothing was changed."));
            }
        }
    }
}

// Reads back a new row, so defaults the database filled in show.
void RecordsetData::resync(Row &row, int slot)
{
    QList<int> indexes;
    QStringList columns;
    for (int i = 0; i < fields.size(); ++i) {
        // Only this table's fields that the user did not set and that are not lazy are read back.
        if (fields.at(i).keySlot == slot && !fields.at(i).lazy && !row.changed.testBit(i)) {
            indexes << i;
            columns << u'[' + fields.at(i).column + u']';
        }
    }
    if (columns.isEmpty())
        return;
    QSqlQuery query = database->select(QStringLiteral("SELECT %1 FROM [%2] WHERE rowid = ?")
                                           .arg(columns.join(QStringLiteral(", ")),
                                                keyTables.at(slot)),
                                       {row.keys.at(slot)});
    if (query.next()) {
        for (int i = 0; i < indexes.size(); ++i)
            row.edited[indexes.at(i)] = query.value(i);
        // These fields are unchanged, so write() would not copy them into values; they are copied
        // here.
        for (int index : indexes)
            row.values[index] = row.edited.at(index);
    }
}

void RecordsetData::cancel(int rowIndex)
{
    Row &row = rows[rowIndex];
    // Cancelling an Added row removes it. Any other row, a Deleted one included, drops its edits
    // and shows again as Unchanged.
    if (row.status == Row::Status::Added) {
        markGone(rowIndex);
        return;
    }
    row.edited.clear();
    row.changed.clear();
    row.editing = false;
    row.status = Row::Status::Unchanged;
}

void RecordsetData::markGone(int rowIndex)
{
    // Views learn of it first: a paged view asks whether its filter showed the row.
    rows[size_t(rowIndex)].editing = false;
    // The loop walks a copy of views, so the list may change during rowRemoved() without upsetting
    // it.
    const QList<Recordset *> current = views;
    for (Recordset *view : current)
        view->rowRemoved(rowIndex);
    Row &row = rows[size_t(rowIndex)];
    row.status = Row::Status::Gone;
    row.values.clear();
    row.edited.clear();
    // The slot is freed only in a paged list, and only when the key map still points to it.
    if (paging && slotByKeys.value(row.keys, -1) == rowIndex) {
        slotByKeys.remove(row.keys);
        freeSlots.push_back(rowIndex);
    }
}

void RecordsetData::notUpdatable(const QString &what) const
{
    // Thrown as NotUpdatable with the text "Cannot update: " followed by the reason.
    throw DatabaseError::make(DatabaseError::NotUpdatable, source,
                              QStringLiteral("Cannot update: %1.").arg(what));
}
