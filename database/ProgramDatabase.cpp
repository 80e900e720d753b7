/*
 * Finds this installation's settings and database, opens the database the way start-up does, and
 * refuses a file that two computers hold. openProgramDatabase runs the whole sequence; the other
 * functions are its steps, and callers also use them alone.
 */
#include "database/ProgramDatabase.h"

#include "database/Backup.h"
#include "database/ColumnId.h"
#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "settings/IniFile.h"
#include "database/Schema.h"
#include "database/ServerSessions.h"
#include "text/StringTable.h"

#include <QCoreApplication>

FileLocations programLocations()
{
    FileLocations locations(
        FileLocations::resolveHomeFolder(QCoreApplication::applicationDirPath()));
    // The home folder is resolved first, because the path of the settings file comes from it.
    locations.readPaths(IniFile(locations.iniFile()));
    return locations;
}

QString programConnectionString(const FileLocations &locations)
{
    return locations.server ? Database::BuildConnectionString(*locations.server)
                            : Database::BuildConnectionString(locations.dbFile);
}

void openDatabaseConnection(Database &dbConnection, const QString &connectionString)
{
    dbConnection.open(connectionString);
    if (!dbConnection.isServer())
        return;
    try {
        Schema::createOnServer(dbConnection);
        ServerSessions::join(dbConnection);
    } catch (...) {
        dbConnection.close();
        throw;
    }
}

QString otherComputerHolding(Database &connection)
{
    if (connection.isServer())
        return {}; // computers share a server; only work that needs it alone asks
    const auto roster = OpenUserRoster(connection);
    if (!roster || roster->recordCount() == 0)
        return {};
    roster->moveFirst();
    const QString first = TrimAtNul(roster->value(0).toString());
    roster->moveLast();
    const QString last = TrimAtNul(roster->value(0).toString());
    // Only the first and last rows are compared. When both name the same computer the result is
    // empty; otherwise the first row's computer is returned.
    return first == last ? QString() : first;
}

QString otherComputerMessage(const QString &computer)
{
    return resString(TextId::ProgramInUseOnComputer) + u'\n' + computer
           + resString(TextId::ProgramInUseAndTherefore) + u'\n'
           + resString(TextId::ProgramCannotStartTwice);
}

void openProgramDatabase(DatabaseSession &session, const QString &connectionString)
{
    // The captions are loaded before anything builds a select text.
    LoadColumnCaptions();
    session.close();
    openDatabaseConnection(session.dbConnection, connectionString);
    const QString other = otherComputerHolding(session.dbConnection);
    if (!other.isEmpty()) {
        // The session is closed before the throw, so nothing stays open on a file that another
        // computer holds.
        session.close();
        throw DatabaseError::make(DatabaseError::Locked, QStringLiteral("Main"),
                                  otherComputerMessage(other));
    }
    // The backup is made before CheckDatabaseVersion can change the database.
    Backup::beforeUpgrade(session.dbConnection);
    CheckDatabaseVersion(session);
    UpdatePruefartenNames(session.dbConnection);
}
