#pragma once

#include "settings/FileLocations.h"

class Database;
class DatabaseSession;

// The file locations of this installation, with the paths of its settings file read in.
FileLocations programLocations();

// The computer other than the first one in the roster that holds the database open, or empty
// text when only one computer uses it.
QString otherComputerHolding(Database &connection);
// "The application is in use on computer X and cannot be started a second time."
QString otherComputerMessage(const QString &computer);

// The connection description of the database the settings choose: the file, or the server.
QString programConnectionString(const FileLocations &locations);

// Opens the database of connectionString into dbConnection as start-up does: a file as it is;
// on a server, creates the tables in an empty database and joins the computers working on it.
// Throws RuntimeErrorException.
void openDatabaseConnection(Database &dbConnection, const QString &connectionString);

// Opens the database into session as start-up does, also for work without windows: closes what
// session had open, opens as openDatabaseConnection, refuses a file that another computer holds
// open, brings the database to the current version and opens the shared recordsets. Throws
// RuntimeErrorException.
void openProgramDatabase(DatabaseSession &session, const QString &connectionString);
