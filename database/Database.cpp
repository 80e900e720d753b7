#include "database/Database.h"

#include "database/DatabaseError.h"
#include "database/RecordsetFilter.h"
#include "text/StringTable.h"
#include "database/SqlDialect.h"
#include "database/UserRoster.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString source = QStringLiteral("Database");
const QString dataSourceKey = QStringLiteral("Data Source=");
constexpr int defaultBusyTimeout = 5000;
constexpr int backupRetryMs = 50;

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("lumetra4-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Creates file for the engine to fill, readable by its owner only from the first byte on: a
// database holds customers' addresses. Refuses an existing file.
bool createOwnerOnly(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

Database::Database() = default;

Database::~Database()
{
    close();
}

QString Database::BuildConnectionString(const QString &path)
{
    return QStringLiteral("Provider=SQLite;") + dataSourceKey + path
           + QStringLiteral(";Mode=Share Deny None");
}

QString Database::dataSource(const QString &connectionString)
{
    const qsizetype start = connectionString.indexOf(dataSourceKey);
    if (start < 0)
        return {};
    const qsizetype from = start + dataSourceKey.size();
    const qsizetype end = connectionString.indexOf(QStringLiteral(";Mode="), from);
    return connectionString.mid(from, end < 0 ? -1 : end - from);
}

void Database::open(const QString &connectionString)
{
    close();
    const QString path = dataSource(connectionString);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        throw DatabaseError::make(DatabaseError::FileNotFound, source,
                                  resString(TextId::ErrorDatabaseFileNotFound).arg(path));
    }
    // The engine checks the header itself. Reading it here through a descriptor of our own
    // would be fatal: closing any descriptor of a file drops every POSIX lock this process
    // holds on it, also the write lock of another connection to the same file.
    if (info.size() == 0) {
        throw DatabaseError::make(DatabaseError::NotADatabase, source,
                                  resString(TextId::ErrorNotADatabase).arg(path));
    }
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()) {
        throw DatabaseError::make(DatabaseError::ReadOnly, source,
                                  resString(TextId::ErrorDatabaseReadOnlyNeeded).arg(path));
    }
    const QString name = uniqueConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(defaultBusyTimeout));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DatabaseError::fromSql(error, source, path);
        }
    }
    m_name = name;
    m_filePath = path;
    try {
        // Reading the catalogue makes SQLite check the header: its magic text and beyond.
        QSqlQuery catalogue(connection());
        if (!catalogue.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const int code = catalogue.lastError().nativeErrorCode().toInt() & 0xff;
            if (code == SQLITE_NOTADB) {
                throw DatabaseError::make(DatabaseError::NotADatabase, source,
                                          resString(TextId::ErrorNotADatabase).arg(path));
            }
            raise(catalogue.lastError());
        }
        // SQLite's rollback journal, not WAL: firms keep the database on a network share,
        // where WAL's shared-memory index is not supported. A commit returns only when it
        // is on the disk.
        execute(QStringLiteral("PRAGMA synchronous = FULL"));
        RecordsetFilter::registerTermFunction(nativeHandle());
        m_roster = std::make_unique<UserRoster>(path);
    } catch (...) {
        close();
        throw;
    }
}

void Database::close()
{
    if (m_name.isEmpty())
        return;
    m_roster.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    m_inTransaction = false;
}

bool Database::isOpen() const
{
    return !m_name.isEmpty();
}

QSqlDatabase Database::connection() const
{
    if (m_name.isEmpty()) {
        throw DatabaseError::make(DatabaseError::General, source,
                                  QStringLiteral("The database connection is closed."));
    }
    return QSqlDatabase::database(m_name, false);
}

void Database::raise(const QSqlError &error) const
{
    throw DatabaseError::fromSql(error, source, m_filePath);
}

QSqlQuery Database::prepared(const QString &statement, const QVariantList &parameters,
                             bool forwardOnly)
{
    QSqlQuery query(connection());
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(SqlDialect::translate(statement)))
        raise(query.lastError());
    for (const QVariant &parameter : parameters)
        query.addBindValue(SqlDialect::toStorage(parameter));
    if (!query.exec())
        raise(query.lastError());
    return query;
}

int Database::execute(const QString &statement, const QVariantList &parameters)
{
    return prepared(statement, parameters, true).numRowsAffected();
}

QSqlQuery Database::select(const QString &statement, const QVariantList &parameters,
                           bool forwardOnly)
{
    return prepared(statement, parameters, forwardOnly);
}

void Database::beginTrans()
{
    if (m_inTransaction) {
        throw DatabaseError::make(DatabaseError::TransactionState, source,
                                  QStringLiteral("A transaction is already open."));
    }
    // Take the write lock now, so a conflict shows at the start and not half-way through.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void Database::commitTrans()
{
    if (!m_inTransaction) {
        throw DatabaseError::make(DatabaseError::TransactionState, source,
                                  QStringLiteral("Commit without an open transaction."));
    }
    execute(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Database::rollbackTrans()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    // SQLite ends the transaction itself after some failures (a full disk, an I/O error); a
    // ROLLBACK then would only replace the real cause with "no transaction is active".
    sqlite3 *handle = nativeHandle();
    if (handle && sqlite3_get_autocommit(handle))
        return;
    execute(QStringLiteral("ROLLBACK"));
}

void Database::setBusyTimeout(int milliseconds)
{
    execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
}

Transaction::Transaction(Database &database)
    : m_database(database)
{
    m_database.beginTrans();
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_database.rollbackTrans();
        } catch (const RuntimeErrorException &) {
            // The connection is gone; SQLite has dropped the transaction with it.
        }
    }
}

void Transaction::commit()
{
    m_database.commitTrans();
    m_open = false;
}

sqlite3 *Database::nativeHandle() const
{
    if (!isOpen())
        return nullptr;
    const QVariant handle = connection().driver()->handle();
    return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.data()) : nullptr;
}

void Database::backupTo(const QString &file)
{
    sqlite3 *sourceHandle = nativeHandle();
    if (!sourceHandle) {
        throw DatabaseError::make(DatabaseError::General, source,
                                  QStringLiteral("The database connection is closed."));
    }
    createEmptyFile(file);
    sqlite3 *target = nullptr;
    int result = sqlite3_open_v2(QFile::encodeName(file).constData(), &target,
                                 SQLITE_OPEN_READWRITE, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", sourceHandle, "main");
        if (!backup) {
            result = sqlite3_errcode(target);
        } else {
            // Copies in one step; a writer holding the file makes it wait, up to the busy time.
            int waited = 0;
            do {
                result = sqlite3_backup_step(backup, -1);
                if (result == SQLITE_BUSY || result == SQLITE_LOCKED) {
                    sqlite3_sleep(backupRetryMs);
                    waited += backupRetryMs;
                }
            } while (result == SQLITE_OK
                     || ((result == SQLITE_BUSY || result == SQLITE_LOCKED)
                         && waited < defaultBusyTimeout));
            const int finished = sqlite3_backup_finish(backup);
            result = result == SQLITE_DONE ? finished : result;
        }
    }
    const QString detail = QString::fromUtf8(sqlite3_errmsg(target));
    sqlite3_close(target);
    if (result != SQLITE_OK) {
        QFile::remove(file);
        throw DatabaseError::make(DatabaseError::General, source,
                                  resString(TextId::ErrorDatabaseNotCreated).arg(file, detail));
    }
}

void Database::createEmptyFile(const QString &file)
{
    if (createOwnerOnly(file))
        return;
    const int error = errno;
    if (error == EEXIST)
        throw DatabaseError::make(DatabaseError::AlreadyExists, source,
                                  resString(TextId::ErrorDatabaseExists).arg(file));
    throw DatabaseError::make(
        DatabaseError::General, source,
        resString(TextId::ErrorDatabaseNotCreated).arg(file, qt_error_string(error)));
}

QString Database::integrityProblems()
{
    QSqlQuery query = select(QStringLiteral("PRAGMA integrity_check"));
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    return problems.join(u'\n');
}
