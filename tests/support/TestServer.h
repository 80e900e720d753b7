#pragma once

#include "settings/ServerAddress.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <stdexcept>

// The private PostgreSQL server that ctest's fixture TestServer starts for the server variants of
// the tests (lumetra4_server_variant in cmake/TestServer.cmake).
namespace TestServer {

namespace Detail {
// PostgreSQL's SQLSTATE for CREATE DATABASE with a name already taken.
inline const QString duplicateDatabase = QStringLiteral("42P04");

// Runs one statement on the server through a connection of its own, removed again before it
// returns; the statement's or the connection's error, none when it succeeded.
inline QSqlError execute(const ServerAddress &address, const QString &statement)
{
    static std::atomic<int> connections = 0;
    const QString name = QStringLiteral("TestServer_%1").arg(++connections);
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setDatabaseName(address.database);
        db.setUserName(address.user);
        db.setPassword(address.password);
        if (!db.open()) {
            error = db.lastError();
        } else {
            QSqlQuery query(db);
            if (!query.exec(statement))
                error = query.lastError();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}
} // namespace Detail

// True when this run is the server variant (LUMETRA4_TEST_ENGINE=server).
inline bool wanted()
{
    return qEnvironmentVariable("LUMETRA4_TEST_ENGINE") == QLatin1String("server");
}

// The cluster's admin address from the URL file. Without it no test of the run can work, so the
// run ends here with the reason.
inline ServerAddress admin()
{
    const QString path = qEnvironmentVariable("LUMETRA4_TEST_SERVER_URL_FILE");
    if (path.isEmpty())
        qFatal("LUMETRA4_TEST_SERVER_URL_FILE is not set: only a test's .server variant, run by "
               "ctest, has a test server");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("No test server: %s cannot be read (ctest's fixture TestServer writes it)",
               qPrintable(path));
    const std::optional<ServerAddress> address = ServerAddress::fromUrl(
        QString::fromUtf8(file.readAll()).trimmed());
    if (!address)
        qFatal("%s holds no server address", qPrintable(path));
    return *address;
}

// Creates a new, empty database with a unique name (l4_<pid>_<counter>) owned by postgres and
// returns its address; the database stays (the whole cluster is removed at the end). Throws
// std::runtime_error with the driver's message when the server refuses.
inline ServerAddress freshDatabase()
{
    static std::atomic<int> counter = 0;
    const ServerAddress server = admin();
    ServerAddress fresh = server;
    QSqlError error;
    do {
        // An earlier process with the same id may have taken the name: the next number, then.
        fresh.database
            = QStringLiteral("l4_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        error = Detail::execute(server, QStringLiteral("CREATE DATABASE %1 OWNER postgres "
                                                       "TEMPLATE template0 ENCODING 'UTF8'")
                                            .arg(fresh.database));
    } while (error.nativeErrorCode() == Detail::duplicateDatabase);
    if (error.isValid())
        throw std::runtime_error("The test server made no database: " + error.text().toStdString());
    return fresh;
}

} // namespace TestServer
