/*
 * Runs one select on a file straight through SQLite's handle, or on a server through Qt SQL, and
 * reads its rows forward. The constructor prepares and binds, next steps to a row, value and
 * integer read the current row, and the destructor finalizes the SQLite statement. Each SQLite
 * failure goes through failed, which throws it as other database errors are thrown.
 */
#include "database/ListQuery.h"

#include "database/Database.h"
#include "database/DatabaseError.h"

#include <QSqlError>

#include <sqlite3.h>

ListQuery::ListQuery(Database &database, const QString &text,
                     const std::vector<RecordsetFilter::SqlParameter> &parameters)
    : m_database(database)
{
    // On a server the parameters are handed to select in their order, and the SQLite statement
    // stays null. Finalizing a null statement in the destructor does nothing.
    if (database.isServer()) {
        QVariantList values;
        for (const RecordsetFilter::SqlParameter &parameter : parameters)
            values << parameter.value; // a server's conditions hand no term back
        m_serverQuery = database.select(text, values);
        return;
    }
    sqlite3 *connection = database.nativeHandle();
    if (!connection) {
        throw DatabaseError::make(DatabaseError::General, QStringLiteral("Recordset"),
                                  QStringLiteral("The database is not open."));
    }
    const QByteArray statement = text.toUtf8();
    if (sqlite3_prepare_v2(connection, statement.constData(), int(statement.size()), &m_statement,
                           nullptr)
        != SQLITE_OK) {
        failed();
    }
    // SQLite numbers its parameters from 1.
    int index = 1;
    for (const RecordsetFilter::SqlParameter &parameter : parameters) {
        const QVariant &value = parameter.value;
        int result = SQLITE_OK;
        if (parameter.term) {
            // The term pointer is bound under a type name, so only code that asks for that same
            // type gets it back from SQLite. No destructor is given, so SQLite never frees it.
            result = sqlite3_bind_pointer(m_statement, index, const_cast<void *>(parameter.term),
                                          RecordsetFilter::termPointerType, nullptr);
        } else if (value.isNull()) {
            result = sqlite3_bind_null(m_statement, index);
        } else if (value.typeId() == QMetaType::Double) {
            result = sqlite3_bind_double(m_statement, index, value.toDouble());
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray bytes = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, because bytes is destroyed at the end
            // of this branch.
            result = sqlite3_bind_text(m_statement, index, bytes.constData(), int(bytes.size()),
                                       SQLITE_TRANSIENT);
        } else {
            // Every other type, bools and the integer types among them, is bound as a 64-bit
            // integer.
            result = sqlite3_bind_int64(m_statement, index, value.toLongLong());
        }
        if (result != SQLITE_OK)
            failed();
        ++index;
    }
}

ListQuery::~ListQuery()
{
    sqlite3_finalize(m_statement);
}

bool ListQuery::next()
{
    if (m_serverQuery) {
        if (m_serverQuery->next())
            return true;
        // On a server, both the end of the rows and a failure make next() stop; the error decides
        // which of the two it was.
        if (m_serverQuery->lastError().isValid())
            m_database.raise(m_serverQuery->lastError());
        return false;
    }
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // Any result other than a row or the end throws.
    if (result != SQLITE_DONE)
        failed();
    return false;
}

QVariant ListQuery::value(int column) const
{
    if (m_serverQuery) {
        // Whole numbers as a file gives them, so that values of both engines compare alike.
        const QVariant value = m_serverQuery->value(column);
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UInt: return value.isNull() ? QVariant() : QVariant(value.toLongLong());
        default: return value.isNull() ? QVariant() : value;
        }
    }
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT: return sqlite3_column_double(m_statement, column);
    case SQLITE_TEXT:
    // A blob is read back as UTF-8 text, the same as a text.
    case SQLITE_BLOB:
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
            sqlite3_column_bytes(m_statement, column));
    // A NULL column gives an invalid QVariant.
    default: return {};
    }
}

qint64 ListQuery::integer(int column) const
{
    // A null column reads as 0 on either engine.
    if (m_serverQuery)
        return m_serverQuery->value(column).toLongLong();
    return sqlite3_column_int64(m_statement, column);
}

void ListQuery::failed() const
{
    sqlite3 *connection = m_database.nativeHandle();
    // The extended code is passed as the native code, so that fromSql's low-byte mask finds the
    // primary code: 261 & 0xff is 5, which fromSql reports as Locked.
    throw DatabaseError::fromSql(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(connection)),
                                           QSqlError::StatementError,
                                           QString::number(sqlite3_extended_errcode(connection))),
                                 QStringLiteral("Recordset"), m_database.filePath());
}
