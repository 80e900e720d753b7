/*
 * Builds the lines a user reads out in a support call: the program's built-in version, the Qt
 * library running and the one it was built with, the system, the database engine with its server
 * or file, the settings file and the bus library, then a heading and the shipped libraries with
 * their licences. The database line shows the server's address when the locations name a server
 * and the SQLite file otherwise.
 */
#include "database/SupportInfo.h"

#include "settings/FileLocations.h"
#include "text/StringTable.h"

#include <QDir>
#include <QSysInfo>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// The libraries the program loads beyond the system's own, with the licences they come under.
struct ShippedLibrary
{
    const char *name;
    const char *licence;
};

// Printed in this order under the libraries heading, one indented "name: licence" line each; an
// entry added here shows with nothing else to change.
constexpr ShippedLibrary shippedLibraries[] = {
    {"Qt 6", "LGPL-3.0-only"},
    {"SQLite", "public domain"},
    {"libpq (PostgreSQL)", "PostgreSQL License"},
    {"FreeXL", "MPL-1.1 / GPL-2.0-or-later / LGPL-2.1-or-later"},
    {"libzip", "BSD-3-Clause"},
    {"Shapelib", "MIT / LGPL-2.0-or-later"},
    {"mdbtools (libmdb)", "LGPL-2.0-or-later"},
};

// Paths are shown with the system's own separators, as the user sees them in a file manager.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QStringList SupportInfo::lines(const FileLocations &locations, const QString &busLibrary)
{
    QStringList out;
    out << QStringLiteral("Lumetra 4 Desktop %1").arg(QStringLiteral(LUMETRA4_VERSION));
    // The first number is the Qt library loaded at run time (qVersion()), the second the one the
    // program was compiled against; they differ when another Qt library is picked up.
    out << QStringLiteral("Qt %1 (%2)").arg(QString::fromLatin1(qVersion()),
                                            QStringLiteral(QT_VERSION_STR));
    out << resString(TextId::SupportInfoSystem) + u' ' + QSysInfo::prettyProductName() + u' '
               + QSysInfo::currentCpuArchitecture();
    // libpq encodes its version as major * 10000 + minor, so 160004 prints as "16.4".
    const int pq = PQlibVersion();
    out << resString(TextId::SupportInfoDatabase) + u' '
               + (locations.server
                      ? QStringLiteral("PostgreSQL (libpq %1.%2), %3")
                            .arg(pq / 10000)
                            .arg(pq % 10000)
                            .arg(locations.server->url())
                      : QStringLiteral("SQLite %1, %2")
                            .arg(QString::fromLatin1(sqlite3_libversion()),
                                 native(locations.dbFile)));
    out << resString(TextId::SupportInfoSettings) + u' ' + native(locations.iniFile());
    // A dash stands in the line when no bus library could be loaded.
    out << resString(TextId::SupportInfoBusLibrary) + u' '
               + (busLibrary.isEmpty() ? QStringLiteral("-") : busLibrary);
    // The empty line sets the library list apart from the lines above it.
    out << QString() << resString(TextId::SupportInfoLibraries);
    for (const ShippedLibrary &library : shippedLibraries)
        out << QStringLiteral("  %1: %2").arg(QLatin1String(library.name),
                                              QLatin1String(library.licence));
    return out;
}
