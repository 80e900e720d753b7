#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class Database;
class DatabaseSession;
class Recordset;

// The tables of the database file and their versions.
//
// Versions are "V1.00.00" (no meter number and no text measurements), "V2.00.00" (meter number)
// and "V3.00.00" (current: pipe volume, measuring time, reference pressure, leak rate). Every
// table has an integer primary key (its rowid), by which recordsets write rows back.
namespace Schema {

inline const QString currentVersion = QStringLiteral("V3.00.00");

// The tables in the order db-info lists them.
const QStringList &tableNames();

// Creates an empty database of the current version with the four test kinds, owner-only
// (mode 0600). Never touches an existing file: throws error 3204 when path exists.
void createEmptyDatabase(const QString &path);

// Brings the database to the current version, one step per transaction, and returns the open
// version recordset (rsDatenbankINI); a file of the current version then gets the indexes of the
// lists, numbered in its user_version. Each step reads the version again inside its
// transaction, so two programs upgrading one file at once take every step once. An unknown
// version of the form "Vn.nn.nn" below the program's is left alone; a newer version and a text
// of any other form are refused with error 3447 before anything is written. A file without
// the version table is refused as no database of this program (3343).
std::unique_ptr<Recordset> upgrade(Database &database);

// Creates the tables of the current version in an empty server database, in one transaction.
// False when they are there already; refuses a database that holds other tables (3343).
bool createOnServer(Database &database);

// The version text stored in the database.
QString storedVersion(Database &database);

// The stored version after the checks upgrade() makes before it writes anything: refuses a
// file without the version table (3343), a newer version and a text of any other form (3447).
// Writes nothing.
QString checkedVersion(Database &database);
// True when version is older than the program's: opening the database will upgrade it.
bool isOlderVersion(const QString &version);

} // namespace Schema

// Brings the database behind the session's dbConnection to the current version and opens the
// shared recordsets. Throws RuntimeErrorException: start-up reports it and ends. Runs before
// anything else writes to the file, so a refused database stays as it was.
void CheckDatabaseVersion(DatabaseSession &session);

// Writes the names of the four test kinds in the running language in one transaction. A failure
// is reported through the error report and rolled back; the old names stay.
void UpdatePruefartenNames(Database &database);
