#include "database/ProgramDatabase.h"

#include "database/ColumnId.h"
#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "settings/IniFile.h"
#include "database/Schema.h"
#include "text/StringTable.h"

#include <QCoreApplication>

FileLocations programLocations()
{
    FileLocations locations(
        FileLocations::resolveHomeFolder(QCoreApplication::applicationDirPath()));
    locations.readPaths(IniFile(locations.iniFile()));
    return locations;
}

QString otherComputerHolding(Database &connection)
{
    const auto roster = OpenUserRoster(connection);
    if (!roster || roster->recordCount() == 0)
        return {};
    roster->moveFirst();
    const QString first = TrimAtNul(roster->value(0).toString());
    roster->moveLast();
    const QString last = TrimAtNul(roster->value(0).toString());
    return first == last ? QString() : first;
}

QString otherComputerMessage(const QString &computer)
{
    return resString(TextId::ProgramInUseOnComputer) + u'\n' + computer
           + resString(TextId::ProgramInUseAndTherefore) + u'\n'
           + resString(TextId::ProgramCannotStartTwice);
}

void openProgramDatabase(DatabaseSession &session, const QString &dbFile)
{
    LoadColumnCaptions();
    session.dbConnection.open(Database::BuildConnectionString(dbFile));
    const QString other = otherComputerHolding(session.dbConnection);
    if (!other.isEmpty()) {
        session.close();
        throw DatabaseError::make(DatabaseError::Locked, QStringLiteral("Main"),
                                  otherComputerMessage(other));
    }
    CheckDatabaseVersion(session);
    UpdatePruefartenNames(session.dbConnection);
}
