#pragma once

#include "settings/ServerAddress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Database;
class FileLocations;
class IniFile;

// Backups: checked copies of the database in a backup folder, kept by age, and putting one
// back in the database's place.
//
// A copy is written through the engine's online backup under a name of its own ("….db.part"),
// checked (the engine's integrity check, every table's rows counted against the database as it
// was copied), flushed to the disk and only then named "Lumetra4Desktop YYYY-MM-DD HH-MM-SS.db";
// a note beside it ("….db.geprueft") records the check. So a run that is killed or meets a
// full disk leaves nothing that counts as a backup, and older copies are deleted only after a
// new one has been checked.
namespace Backup {

inline const QString fileSuffix = QStringLiteral(".db");
inline const QString noteSuffix = QStringLiteral(".geprueft");
inline const QString partSuffix = QStringLiteral(".part");

// Where backups go without a folder of the user's choice: "Sicherungen" in the home folder.
QString defaultFolder(const QString &homeFolder);

// The folder the file locations name ([Pfade] "Sicherung"; empty: the default folder) and
// [Datensicherung] "Taeglich",
// "Woechentlich", "Monatlich": how many daily, weekly and monthly copies are kept.
struct Settings
{
    QString folder;
    int daily = 7;
    int weekly = 4;
    int monthly = 12;

    // A settings file that cannot be read still gives a backup; then no old copy is deleted,
    // rather than by a number read wrong.
    static Settings read(const FileLocations &locations, const IniFile &ini);
};

struct Copy
{
    QString file;
    QDateTime taken;
    qint64 size = 0;
    qint64 tests = -1;     // -1: not known (a copy without the note of its check)
    qint64 customers = -1;
    bool checked = false;
};

// The clock backups are dated by; tests set one of their own (an empty function restores the
// system clock).
void setClock(std::function<QDateTime()> clock);
QDateTime now();

// folder + "/Lumetra4Desktop <date> <time>.db" with every ':' and '.' of the date and time
// replaced by '_', a number added when that name is taken: the name a database keeps when
// another takes its place.
QString datedName(const QString &folder, const QDateTime &when);

// Writes a checked copy of the database the connection works on into folder, which is made
// when missing: of a file through the engine's online backup (also while other programs work
// on it), of a server as a portable database file of its content. Throws RuntimeErrorException
// with a message that names the folder and why; nothing is left in the folder then.
Copy create(Database &database, const QString &folder);
// The same for the database file dbFile, which need not be open.
Copy createFromFile(const QString &dbFile, const QString &folder);
// The same for the server's database.
Copy createFromServer(const ServerAddress &server, const QString &folder);

// The copies in folder, newest first; files of other names that end in ".db" are listed
// unchecked.
QList<Copy> list(const QString &folder);

// Deletes the checked copies the settings do not keep: for each of the last `daily` days,
// `weekly` weeks and `monthly` months that have a copy, the newest copy of it stays. Unchecked
// files are never deleted. Returns the files deleted.
QStringList rotate(const Settings &settings);

// The automatic backup: create, then rotate. Throws as create(); nothing is deleted then.
Copy createAndRotate(Database &database, const Settings &settings);

// True when the folder holds a checked copy taken today.
bool takenToday(const Settings &settings);

// What the main window says about the backups: empty when all is well; else that the folder
// cannot be written, or that the newest checked copy is older than seven days.
QString warning(const Settings &settings);
inline constexpr int warnAfterDays = 7;

struct Restored
{
    Copy copy;      // what was put in place
    QString kept;   // where the database that was replaced lies now; empty when there was none
};

// Puts the copy file in the place of the database file dbFile: refuses while any program
// (this one included) holds dbFile open, and a file that is no sound database of this program
// or of a newer version, before anything is changed. The database that was there is kept
// under a dated name in its folder; the copy takes its place in one rename. Throws
// RuntimeErrorException.
Restored restore(const QString &file, const QString &dbFile);
// Copies the backup file into the server's database, which must be empty (as a move from a
// file to a server); the file stays as it is.
Restored restoreToServer(const QString &file, const ServerAddress &server);

// The automatic backup before work that changes a database file as a whole (archive,
// compaction, upgrade, move to another folder). A server's database is backed up by its
// administrator: nothing is done for it. Throws RuntimeErrorException, so the work is not done
// without a backup.
void beforeChange(Database &database, const Settings &settings);

// Where the program's automatic backups before an upgrade go; set by the program and the
// command line at start. Without it (a library used by a test) nothing is backed up before an
// upgrade.
void setUpgradeSettings(std::optional<Settings> settings);
// The automatic backup before opening the database upgrades it (see setUpgradeSettings).
void beforeUpgrade(Database &database);

} // namespace Backup
