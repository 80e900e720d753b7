/*
 * Runs the config command: with no argument it prints every setting, with a key it prints that
 * one, and with a key and a value it checks the value, writes it to the settings file and prints
 * what is now in effect. Each entry of the key table names its section and a converter that turns
 * typed text into stored text, or into empty text to refuse it. Values are printed back through a
 * loaded Settings, so keys the file leaves out show their defaults. The database server key takes
 * its own path through ServerAddress and is set before the paths are read, so a damaged server
 * entry can be replaced.
 */
#include "cli/ConfigCommand.h"

#include "cli/Command.h"
#include "settings/IniFile.h"
#include "settings/ServerAddress.h"
#include "database/ProgramDatabase.h"
#include "settings/Settings.h"
#include "options/TimeOutText.h"
#include "settings/WindowSections.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>

#include <functional>

namespace {

// Compared case-insensitively with the first argument, and used as the label in every line that
// shows the server.
const QString serverKey = QStringLiteral("Datenbankserver");

// A setting: where it lives and how a typed value becomes the stored text (empty: refused).
struct ConfigKey
{
    const char *section;
    const char *key;
    const char *help;
    // Empty text means refusal, so a converter that wants to store an empty value must return
    // something that trims to empty, as the Archiv entry does with a single space.
    std::function<QString(const QString &)> stored;
};

QString booleanText(const QString &value)
{
    // Compared after toLower, so "YES" and "Ja" count too; text in neither list gives empty text
    // and is refused.
    static const QStringList yes{"1", "-1", "true", "yes", "on", "ja"};
    static const QStringList no{"0", "false", "no", "off", "nein"};
    if (yes.contains(value.toLower()))
        return iniBool(true);
    return no.contains(value.toLower()) ? iniBool(false) : QString();
}

// Accepts only a folder that exists and is writable; a relative name is resolved against the
// current folder and cleaned, so "a/../b" is stored as the absolute path of "b".
QString existingFolder(const QString &value)
{
    const QFileInfo folder(value);
    return folder.isDir() && folder.isWritable() ? QDir::cleanPath(folder.absoluteFilePath())
                                                  : QString();
}

const QList<ConfigKey> &keys()
{
    static const QList<ConfigKey> all{
        {WindowSection::MainWindow, "GrafikmodusSchnell", "fast graphics mode (yes/no)",
         booleanText},
        {WindowSection::MainWindow, "DeleteSyncedPruef",
         "delete tests on the instrument after reading (yes/no)", booleanText},
        {WindowSection::MainWindow, "AutoCommPort", "find the serial port automatically (yes/no)",
         booleanText},
        {WindowSection::MainWindow, "CommPort", "serial port 1-8 when not found automatically",
         [](const QString &value) {
             // "03" is stored as "3"; "0", "9" and "x" give empty text and are refused.
             bool ok = false;
             const int port = value.toInt(&ok);
             return ok && port >= 1 && port <= 8 ? QString::number(port) : QString();
         }},
        {WindowSection::MainWindow, "TimeOut",
         "bus time-out in ms (500-30000; other text gives 3000)",
         [](const QString &value) { return QString::number(TimeOutText::parse(value)); }},
        {WindowSection::MainWindow, "InfrarotPath", "folder the infrared transfer fills",
         existingFolder},
        {"Pfade", "Archiv", "base folder of the archives (empty: the home folder)",
         [](const QString &value) {
             // An empty value becomes a single space so that it is not taken for a refusal; the
             // caller trims it before writing, so the file gets an empty Archiv.
             return value.isEmpty() ? QStringLiteral(" ") : existingFolder(value);
         }},
    };
    return all;
}

QString usageText()
{
    QString text = QStringLiteral(
        "Usage: lumetra4 config [KEY [VALUE]]\n"
        "Prints every setting, prints one, or sets one with the checks of the options dialog.\n"
        "The database folder is moved with the options dialog, which copies the database.\n"
        "Keys:\n");
    // A field width of -20 left-justifies the key in 20 columns, so the help texts line up.
    text += QStringLiteral("  %1  %2\n")
                .arg(serverKey, -20)
                .arg(QLatin1String("the database server, postgresql://user@host:port/database "
                                   "(empty: the file on this computer); the password goes into "
                                   "~/.pgpass"));
    for (const ConfigKey &key : keys())
        text += QStringLiteral("  %1  %2\n")
                    .arg(QLatin1String(key.key), -20)
                    .arg(QLatin1String(key.help));
    return text;
}

// The value a key has now, its default when the settings file does not set it.
QString currentValue(const IniFile &ini, const Settings &s, const QString &name)
{
    // Keys that Settings holds are read from it, which applies its defaults; every other key falls
    // through to a plain read of the Pfade section.
    if (name == QLatin1String("GrafikmodusSchnell"))
        return iniBool(s.grafikmodusSchnell);
    if (name == QLatin1String("DeleteSyncedPruef"))
        return iniBool(s.deleteSyncedPruef);
    if (name == QLatin1String("AutoCommPort"))
        return iniBool(s.autoCommPort);
    if (name == QLatin1String("CommPort"))
        return QString::number(s.commPort);
    if (name == QLatin1String("TimeOut"))
        return QString::number(s.timeOut);
    if (name == QLatin1String("InfrarotPath"))
        return s.infrarotPath;
    // In the key table only Archiv reaches this line; a missing entry reads as empty.
    return ini.read(QStringLiteral("Pfade"), name, QString());
}

QString serverText(const IniFile &ini)
{
    // Empty text stands for the database file on this computer, that is, no server is set.
    const std::optional<ServerAddress> server = ServerAddress::read(ini);
    return server ? server->url() : QString();
}

// Chooses the server, or the file again for an empty value. A password in the URL is refused:
// the settings file never holds one.
int setServer(IniFile &ini, const QString &value)
{
    // Left empty for an empty value, which chooses the file again.
    std::optional<ServerAddress> server;
    if (!value.isEmpty()) {
        server = ServerAddress::fromUrl(value);
        if (!server || !server->password.isEmpty()) {
            // The refusal never repeats a password the user typed, not even a misspelt URL's.
            static const QRegularExpression password(QStringLiteral("(://[^/@:]*:)[^@/]*@"));
            QString shown = value;
            shown.replace(password, QStringLiteral("\\1***@"));
            return usageError(QStringLiteral("%1: '%2' is no server URL without a password")
                                  .arg(serverKey, shown));
        }
    }
    if (!ServerAddress::write(ini, server))
        return usageError(ini.lastError());
    // Reads the setting back from the file, so the line shows what was stored rather than what was
    // typed.
    printLine(QStringLiteral("%1=%2").arg(serverKey, serverText(ini)));
    return 0;
}

} // namespace

int runConfigCommand(const QStringList &arguments)
{
    // --help exits with 0; more than two arguments print the same text but exit with 2.
    if (arguments.contains(QStringLiteral("--help")) || arguments.size() > 2) {
        printLine(usageText());
        return arguments.size() > 2 ? 2 : 0;
    }
    FileLocations locations(
        FileLocations::resolveHomeFolder(QCoreApplication::applicationDirPath()));
    IniFile ini(locations.iniFile());
    // Choosing the server again mends a damaged server setting, which reading would refuse.
    if (arguments.size() == 2 && arguments[0].compare(serverKey, Qt::CaseInsensitive) == 0)
        return setServer(ini, arguments[1].trimmed());
    locations.readPaths(ini);
    // A server key given alone only prints the setting; reaching this point means no value was
    // given.
    if (!arguments.isEmpty() && arguments[0].compare(serverKey, Qt::CaseInsensitive) == 0) {
        printLine(QStringLiteral("%1=%2").arg(serverKey, serverText(ini)));
        return 0;
    }
    std::optional<Settings> settings;
    // Without an argument every key is printed; with one, the loop skips to the key that matches
    // it case-insensitively and returns after it.
    for (const ConfigKey &key : keys()) {
        const QString name = QLatin1String(key.key);
        if (!arguments.isEmpty() && name.compare(arguments[0], Qt::CaseInsensitive) != 0)
            continue;
        if (arguments.size() == 2) {
            // The value is trimmed before it is converted, so " yes " is accepted.
            const QString stored = key.stored(arguments[1].trimmed());
            if (stored.isEmpty())
                return usageError(
                    QStringLiteral("%1: '%2' is not allowed").arg(name, arguments[1]));
            // Trimming here turns the single space of an empty Archiv into empty text.
            if (!ini.write(QLatin1String(key.section), name, stored.trimmed()))
                return usageError(ini.lastError());
        }
        // Read once, after a change: a damaged value is reported once, not for every key.
        if (!settings)
            settings = Settings::load(ini);
        printLine(QStringLiteral("%1=%2").arg(name, currentValue(ini, *settings, name)));
        if (!arguments.isEmpty())
            return 0;
    }
    // Reached with an argument only when no key in the table matched it.
    if (!arguments.isEmpty())
        return usageError(QStringLiteral("unknown setting '%1'; see lumetra4 config --help")
                              .arg(arguments[0]));
    // Only the full listing shows the database folder, which was taken from the file by readPaths
    // above.
    printLine(QStringLiteral("Datenbank=%1").arg(locations.dbFolder));
    printLine(QStringLiteral("%1=%2").arg(serverKey, serverText(ini)));
    return 0;
}
