#pragma once

#include "database/SqlDialect.h"
#include "settings/ServerAddress.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QHash>
#include <QVariantList>

#include <memory>

class UserRoster;
struct sqlite3;

// One connection to a database: the program's dbConnection, an archive's connection.
//
// A file is SQLite, opened in shared mode: several connections and several programs may use
// it at once; writers wait up to busyTimeout for each other. Open connections are entered into
// the file's user roster. A database on a PostgreSQL server is shared by any number of
// computers; transactions that write take turns there as they do on a file. Statement texts
// are written in the program's dialect and pass through SqlDialect; values go in as bound
// parameters. Failures throw RuntimeErrorException with a description a user can act on
// (numbers in DatabaseError.h).
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The connection description for a database file: engine, file and sharing mode.
    static QString BuildConnectionString(const QString &path);
    // The connection description for a database on a server.
    static QString BuildConnectionString(const ServerAddress &server);
    // The server of a connection description; nullopt for a file.
    static std::optional<ServerAddress> serverOf(const QString &connectionString);
    // The file named by a connection description.
    static QString dataSource(const QString &connectionString);

    // Opens the file or the server database of the connection description. Refuses a missing,
    // empty, non-SQLite, damaged or read-only file without writing anything to it, and a server
    // that cannot be used with a message that says why (ServerCheck).
    void open(const QString &connectionString);
    void close();
    bool isOpen() const;
    // The file, or for a server "database on host:port": what messages name.
    const QString &filePath() const { return m_filePath; }
    const QString &connectionString() const { return m_connectionString; }
    SqlEngine engine() const { return m_engine; }
    bool isServer() const { return m_engine == SqlEngine::Postgres; }
    bool hasTable(const QString &table);
    // The declared type of each column of table by its lower-case name, in SQLite's words
    // (VARCHAR, REAL, DATETIME, BOOLEAN...), for both engines.
    QHash<QString, QString> declaredTypes(const QString &table);

    // Runs a statement that returns no rows; the number of rows it changed.
    int execute(const QString &statement, const QVariantList &parameters = {});
    // Runs a select; the query is positioned before its first row.
    QSqlQuery select(const QString &statement, const QVariantList &parameters = {},
                     bool forwardOnly = true);

    // One transaction level, as the program uses it.
    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const { return m_inTransaction; }

    // Milliseconds a statement waits for another connection's write lock.
    void setBusyTimeout(int milliseconds);

    QSqlDatabase connection() const;
    // The engine's own handle of the open connection (nullptr when closed).
    sqlite3 *nativeHandle() const;
    // Writes a consistent copy of the open database to file through the engine's backup, also
    // while other connections read or hold the write lock without having written. Refuses an
    // existing file; a failed copy is removed. The copy is readable by its owner only.
    void backupTo(const QString &file);
    // Creates the empty file for a copy that the engine writes (an empty file is an empty
    // database), readable by its owner only from the start. Refuses an existing file.
    static void createEmptyFile(const QString &file);
    // The engine's check of the whole file; empty when it is sound.
    QString integrityProblems();
    [[noreturn]] void raise(const QSqlError &error) const;
    // "Lumetra4Desktop@<computer>": how the program's connections show on a server.
    static QString serverApplicationName();
    // True when the server has closed the connection (always false for a file).
    bool connectionLost() const;

private:
    QSqlQuery prepared(const QString &statement, const QVariantList &parameters,
                       bool forwardOnly);
    void openFile(const QString &path);
    void openServer(const ServerAddress &server);
    void reconnectIfLost();

    QString m_name;
    QString m_filePath;
    QString m_connectionString;
    SqlEngine m_engine = SqlEngine::Sqlite;
    bool m_inTransaction = false;
    std::unique_ptr<UserRoster> m_roster;
};

// A transaction that rolls back unless committed; for code that raises through its scope.
class Transaction
{
public:
    explicit Transaction(Database &database);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_database;
    bool m_open = true;
};
