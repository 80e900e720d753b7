#pragma once

#include "database/ColumnId.h"
#include "database/DatabaseSession.h"
#include "database/ProgramDatabase.h"
#include "database/Schema.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "support/TestServer.h"
#include "text/StringTable.h"

#include <QTemporaryDir>

// A fresh current-version database, opened as the program opens it, with the German captions
// the fixtures' tests address their columns by: a file in a temporary folder, or in a test's
// server variant a new database on the test server, which the folder's settings file then
// chooses, so that the command line started on the folder works on it too.
class TestDatabase
{
public:
    TestDatabase()
    {
        StringTable::setLanguage(QStringLiteral("de"));
        LoadColumnCaptions();
        path = dir.filePath(QStringLiteral("Lumetra4Desktop.db"));
        if (TestServer::wanted()) {
            server = TestServer::freshDatabase();
            IniFile ini(
                dir.filePath(QLatin1String(FileLocations::programName) + QStringLiteral(".ini")));
            ServerAddress::write(ini, server);
            connectionString = Database::BuildConnectionString(*server);
        } else {
            Schema::createEmptyDatabase(path);
            connectionString = Database::BuildConnectionString(path);
        }
        openDatabaseConnection(session.dbConnection, connectionString);
        CheckDatabaseVersion(session);
    }

    // Makes the database refuse moment ("BEFORE INSERT", "BEFORE UPDATE", "BEFORE DELETE") on
    // rows of table that meet condition (written with NEW and OLD), as a failing disk would.
    void refuse(const QString &moment, const QString &table, const QString &condition = {})
    {
        Database &db = session.dbConnection;
        if (!db.isServer()) {
            db.execute(
                QStringLiteral("CREATE TRIGGER refuse %1 ON %2 %3 BEGIN SELECT "
                               "RAISE(ABORT, 'refused'); END")
                    .arg(moment, table,
                         condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition));
            return;
        }
        db.execute(QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE "
                                  "plpgsql AS $$BEGIN RAISE EXCEPTION 'refused'; END$$"));
        db.execute(QStringLiteral("CREATE TRIGGER refuse %1 ON %2 FOR EACH ROW %3 EXECUTE "
                                  "FUNCTION refuse()")
                       .arg(moment, table,
                            condition.isEmpty() ? QString()
                                                : QStringLiteral("WHEN (") + condition + u')'));
    }

    QTemporaryDir dir;
    QString path; // the file; unused on a server
    std::optional<ServerAddress> server;
    QString connectionString;
    DatabaseSession session;
};
