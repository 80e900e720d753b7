#pragma once

#include "database/ColumnId.h"
#include "database/DatabaseSession.h"
#include "database/ProgramDatabase.h"
#include "database/Schema.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "support/TestServer.h"
#include "text/StringTable.h"

#include <QFile>
#include <QTemporaryDir>

// Makes database refuse moment ("BEFORE INSERT", "AFTER INSERT", "BEFORE UPDATE", "BEFORE
// DELETE") on rows of table that meet condition (written with NEW and OLD), with message, as a
// failing disk would.
inline void refuseRows(Database &database, const QString &moment, const QString &table,
                       const QString &condition = {},
                       const QString &message = QStringLiteral("refused"))
{
    if (!database.isServer()) {
        database.execute(
            QStringLiteral("CREATE TRIGGER refuse %1 ON %2 %3 BEGIN SELECT "
                           "RAISE(ABORT, '%4'); END")
                .arg(moment, table,
                     condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition,
                     message));
        return;
    }
    database.execute(QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE "
                                    "plpgsql AS $$BEGIN IF %1 THEN RAISE EXCEPTION '%2'; END IF; "
                                    "RETURN coalesce(NEW, OLD); END$$")
                         .arg(condition.isEmpty() ? QStringLiteral("true") : condition, message));
    database.execute(QStringLiteral("CREATE TRIGGER refuse %1 ON %2 FOR EACH ROW EXECUTE "
                                    "FUNCTION refuse()")
                         .arg(moment, table));
}

// A new database at file, or in a test's server variant a new database on the test server; its
// tables made. Returns its connection description.
inline QString freshDatabaseAt(const QString &file)
{
    if (!TestServer::wanted()) {
        QFile::remove(file);
        Schema::createEmptyDatabase(file);
        return Database::BuildConnectionString(file);
    }
    const QString connection = Database::BuildConnectionString(TestServer::freshDatabase());
    Database tables;
    openDatabaseConnection(tables, connection);
    return connection;
}

// A new current-version database for the program whose home is folder: the file
// Lumetra4Desktop.db there, or in a test's server variant a new database on the test server,
// which the folder's settings file then chooses, so that the command line started on the folder
// works on it too. Returns its connection description.
inline QString freshProgramDatabase(const QString &folder,
                                    std::optional<ServerAddress> *server = nullptr)
{
    if (!TestServer::wanted())
        return freshDatabaseAt(folder + QStringLiteral("/Lumetra4Desktop.db"));
    const ServerAddress address = TestServer::freshDatabase();
    IniFile ini(folder + u'/' + QLatin1String(FileLocations::programName) + QStringLiteral(".ini"));
    ServerAddress::write(ini, address);
    if (server)
        *server = address;
    return Database::BuildConnectionString(address);
}

// A fresh current-version database in a temporary folder (freshProgramDatabase), opened as the
// program opens it, with the German captions the fixtures' tests address their columns by.
class TestDatabase
{
public:
    TestDatabase()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
        path = dir.filePath(QStringLiteral("Lumetra4Desktop.db"));
        connectionString = freshProgramDatabase(dir.path(), &server);
        openDatabaseConnection(session.dbConnection, connectionString);
        CheckDatabaseVersion(session);
    }

    void refuse(const QString &moment, const QString &table, const QString &condition = {})
    {
        refuseRows(session.dbConnection, moment, table, condition);
    }

    QTemporaryDir dir;
    QString path; // the file; unused on a server
    std::optional<ServerAddress> server;
    QString connectionString;
    DatabaseSession session;
};
