#include "database/Database.h"

#include "database/DatabaseError.h"
#include "database/RecordsetFilter.h"
#include "database/ServerCheck.h"
#include "text/StringTable.h"
#include "database/SqlDialect.h"
#include "database/UserRoster.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSysInfo>
#include <QUrl>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString source = QStringLiteral("Database");
const QString dataSourceKey = QStringLiteral("Data Source=");
const QString serverKey = QStringLiteral("Provider=PostgreSQL;Url=");
constexpr int defaultBusyTimeout = 5000;
// On a server, transactions that write take turns through this advisory lock, as writers of a
// file take turns through its write lock: two computers storing the same test then find it
// stored instead of storing it twice.
constexpr qint64 writerLockKey = 0x4c34'5752; // "L4WR"
// Several computers work on a server at once; one of them may write for a while.
constexpr int serverLockTimeoutMs = 60000;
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

QString Database::BuildConnectionString(const ServerAddress &server)
{
    QUrl url(server.url());
    if (!server.password.isEmpty())
        url.setPassword(server.password);
    return serverKey + url.toString();
}

std::optional<ServerAddress> Database::serverOf(const QString &connectionString)
{
    if (!connectionString.startsWith(serverKey))
        return std::nullopt;
    return ServerAddress::fromUrl(connectionString.mid(serverKey.size()));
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
    if (const auto server = serverOf(connectionString)) {
        openServer(*server);
    } else if (connectionString.startsWith(serverKey)) {
        throw DatabaseError::make(
            DatabaseError::ServerUnavailable, source,
            resString(TextId::ErrorServerUnreachable).arg(connectionString.mid(serverKey.size())));
    } else {
        openFile(dataSource(connectionString));
    }
    m_connectionString = connectionString;
}

void Database::openServer(const ServerAddress &server)
{
    const QString name = uniqueConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(server.database);
        db.setUserName(server.user);
        if (!server.password.isEmpty())
            db.setPassword(server.password);
        // The application name tells the other computers who works on the database.
        db.setConnectOptions(
            QStringLiteral("connect_timeout=10;application_name=%1").arg(serverApplicationName()));
        if (!db.open()) {
            const QString detail = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            const ServerCheck check = ServerCheck::run(server);
            throw DatabaseError::make(
                DatabaseError::ServerUnavailable, source,
                check.problem() == ServerCheck::Problem::None ? detail : check.message(server));
        }
    }
    m_name = name;
    m_engine = SqlEngine::Postgres;
    m_filePath = server.displayName();
    try {
        QSqlQuery version = select(QStringLiteral("SHOW server_version_num"));
        if (version.next() && version.value(0).toInt() < ServerCheck::oldestServerVersion) {
            const ServerCheck check = ServerCheck::run(server);
            throw DatabaseError::make(DatabaseError::ServerUnavailable, source,
                                      check.message(server));
        }
        // Statements that find their object already there (IF NOT EXISTS) say so otherwise.
        execute(QStringLiteral("SET client_min_messages = warning"));
        execute(QStringLiteral("SET lock_timeout = %1").arg(serverLockTimeoutMs));
    } catch (...) {
        close();
        throw;
    }
}

QString Database::serverApplicationName()
{
    return QStringLiteral("Lumetra4Desktop@") + QSysInfo::machineHostName();
}

void Database::openFile(const QString &path)
{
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
    // Entered into the roster before the engine opens the file: a compaction that is replacing
    // the file makes this wait until the new file is in place, and one that starts later sees
    // this connection and leaves the file alone.
    auto roster = std::make_unique<UserRoster>(path);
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
    m_roster = std::move(roster);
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
    } catch (...) {
        close();
        throw;
    }
}

void Database::close()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    // Leaves the roster only once the file is closed: a compaction must count it until then.
    m_roster.reset();
    m_name.clear();
    m_inTransaction = false;
    m_engine = SqlEngine::Sqlite;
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
    if (!isServer())
        throw DatabaseError::fromSql(error, source, m_filePath);
    if (connectionLost()) {
        throw DatabaseError::make(DatabaseError::ConnectionLost, source,
                                  resString(TextId::ErrorServerLost).arg(m_filePath));
    }
    throw DatabaseError::fromServerSql(error, source, m_filePath);
}

bool Database::connectionLost() const
{
    if (!isServer() || !isOpen())
        return false;
    const QVariant handle = connection().driver()->handle();
    if (!handle.isValid())
        return true;
    PGconn *server = *static_cast<PGconn *const *>(handle.data());
    return !server || PQstatus(server) == CONNECTION_BAD;
}

// A server that went away and came back: outside a transaction nothing is half done, so the
// next statement may simply connect again.
void Database::reconnectIfLost()
{
    if (m_inTransaction || !connectionLost())
        return;
    QSqlDatabase db = connection();
    db.close();
    if (!db.open()) {
        throw DatabaseError::make(DatabaseError::ConnectionLost, source,
                                  resString(TextId::ErrorServerLost).arg(m_filePath));
    }
    QSqlQuery setup(db);
    setup.exec(QStringLiteral("SET client_min_messages = warning"));
    setup.exec(QStringLiteral("SET lock_timeout = %1").arg(serverLockTimeoutMs));
}

QSqlQuery Database::prepared(const QString &statement, const QVariantList &parameters,
                             bool forwardOnly)
{
    reconnectIfLost();
    QSqlQuery query(connection());
    query.setForwardOnly(forwardOnly);
    // The server's driver prepares a statement as a statement of the server, which takes
    // neither transaction control nor settings nor VACUUM: those carry no values and run as
    // they are.
    if (isServer() && parameters.isEmpty()) {
        if (!query.exec(SqlDialect::translate(statement, m_engine)))
            raise(query.lastError());
        return query;
    }
    if (!query.prepare(SqlDialect::translate(statement, m_engine)))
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
    if (!isServer()) {
        execute(QStringLiteral("BEGIN IMMEDIATE"));
        m_inTransaction = true;
        return;
    }
    execute(QStringLiteral("BEGIN"));
    m_inTransaction = true;
    try {
        execute(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {writerLockKey});
    } catch (...) {
        rollbackTrans();
        throw;
    }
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
    // ROLLBACK then would only replace the real cause with "no transaction is active". A lost
    // server has rolled it back itself.
    sqlite3 *handle = nativeHandle();
    if ((handle && sqlite3_get_autocommit(handle)) || connectionLost())
        return;
    execute(QStringLiteral("ROLLBACK"));
}

void Database::setBusyTimeout(int milliseconds)
{
    execute(isServer() ? QStringLiteral("SET lock_timeout = %1").arg(milliseconds)
                       : QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
}

bool Database::hasTable(const QString &table)
{
    QSqlQuery query = select(
        isServer() ? QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                    "table_schema = current_schema() AND table_name = lower(?)")
                   : QStringLiteral("SELECT count(*) FROM sqlite_master "
                                    "WHERE type = 'table' AND name = ?"),
        {table});
    return query.next() && query.value(0).toInt() > 0;
}

QHash<QString, QString> Database::declaredTypes(const QString &table)
{
    QHash<QString, QString> types;
    if (!isServer()) {
        QSqlQuery info = select(QStringLiteral("PRAGMA table_info([%1])").arg(table));
        while (info.next())
            types.insert(info.value(1).toString().toLower(), info.value(2).toString());
        return types;
    }
    // The server's tables are made with domains named after the file's types where its own
    // names differ.
    static const QHash<QString, QString> fileTypes = {
        {QStringLiteral("character varying"), QStringLiteral("VARCHAR")},
        {QStringLiteral("character"), QStringLiteral("CHAR")},
        {QStringLiteral("double precision"), QStringLiteral("REAL")},
        {QStringLiteral("real"), QStringLiteral("REAL")},
        {QStringLiteral("smallint"), QStringLiteral("SMALLINT")},
        {QStringLiteral("integer"), QStringLiteral("INTEGER")},
        {QStringLiteral("bigint"), QStringLiteral("INTEGER")},
        {QStringLiteral("text"), QStringLiteral("TEXT")},
        {QStringLiteral("yesno"), QStringLiteral("BOOLEAN")},
        {QStringLiteral("datetime"), QStringLiteral("DATETIME")},
        {QStringLiteral("tinyint"), QStringLiteral("TINYINT")},
        {QStringLiteral("longtext"), QStringLiteral("LONGTEXT")},
    };
    QSqlQuery info = select(
        QStringLiteral("SELECT column_name, coalesce(domain_name, data_type), "
                       "character_maximum_length FROM information_schema.columns WHERE "
                       "table_schema = current_schema() AND table_name = lower(?)"),
        {table});
    while (info.next()) {
        const QString type = info.value(1).toString();
        const QString length = info.value(2).isNull()
                                   ? QString()
                                   : QStringLiteral("(%1)").arg(info.value(2).toInt());
        types.insert(info.value(0).toString().toLower(),
                     fileTypes.value(type, type.toUpper()) + length);
    }
    return types;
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
    if (!isOpen() || isServer())
        return nullptr;
    const QVariant handle = connection().driver()->handle();
    return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.data()) : nullptr;
}

void Database::backupTo(const QString &file)
{
    if (isServer()) {
        throw DatabaseError::make(DatabaseError::General, source,
                                  QStringLiteral("A server database is copied table by table."));
    }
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
    if (isServer())
        return {}; // the server checks its pages itself
    QSqlQuery query = select(QStringLiteral("PRAGMA integrity_check"));
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    return problems.join(u'\n');
}
