/*
 * apply runs refusal first and stops on any message. Otherwise each step sets the Settings value,
 * writes it to the INI file through write and puts the applied value back into choices. A failed
 * INI write is reported through OptionsQuestions and the remaining steps still run. Database and
 * folder work goes to DatabaseChoice and DatabasePathChange, which share the session, locations,
 * INI file and questions with this class.
 */
#include "options/OptionsApplier.h"

#include "database/Archive.h"
#include "database/Backup.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "text/StringTable.h"
#include "options/CompanyLogo.h"
#include "options/OptionsChoices.h"
#include "options/OptionsQuestions.h"
#include "options/PortList.h"
#include "options/TimeOutText.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr qint32 fileAccessError = 75;
const QString source = QStringLiteral("frmOptions");
const QString settingsSection = QLatin1String(Settings::section);
const QString pfade = QStringLiteral("Pfade");

} // namespace

OptionsApplier::OptionsApplier(DatabaseSession &session, FileLocations &locations, IniFile &ini,
                               CompanyLogo &logo, OptionsQuestions &questions,
                               AvailablePorts availablePorts)
    : m_locations(locations)
    , m_ini(ini)
    , m_logo(logo)
    , m_questions(questions)
    , m_availablePorts(std::move(availablePorts))
    , m_databaseChoice(session, locations, ini, questions)
    , m_pathChange(session, locations, ini, questions)
{}

// Reports a failed write instead of throwing, so one unwritable key does not stop the keys after
// it.
void OptionsApplier::write(const QString &section, const QString &key, const QString &value)
{
    if (!m_ini.write(section, key, value))
        m_questions.fail({fileAccessError, source,
                          resString(TextId::ErrorSettingsNotSaved).arg(m_ini.lastError())});
}

QString OptionsApplier::refusal(const OptionsChoices &choices, const Settings &settings) const
{
    // The infrared folder must exist only when it was changed, so a folder that has since gone
    // does not block other choices; it must be storable either way.
    if (choices.infrarotPath != settings.infrarotPath
        && !QFileInfo(choices.infrarotPath).isDir()) {
        return resString(TextId::ErrorFolderMissing)
            .arg(QDir::toNativeSeparators(choices.infrarotPath));
    }
    const QString unstorable = IniFile::valueProblem(QStringLiteral("InfrarotPath"),
                                                     choices.infrarotPath);
    if (!unstorable.isEmpty())
        return unstorable;
    // Creating the folder is the test; it stays created even if a later check refuses.
    if (choices.archiveInDbFolder) {
        const QString folder = Archive::folder(m_locations.homeFolder(), m_locations.dbFolder);
        if (!QDir().mkpath(folder))
            return resString(TextId::ErrorFolderNotWritable).arg(QDir::toNativeSeparators(folder));
    }
    const QString backupFolder = QDir::cleanPath(choices.backupFolderText.trimmed());
    // Blank text keeps the current folder; otherwise the trimmed, cleaned path is checked only
    // when it differs from the folder in use, so "/mnt/usb/" and "/mnt/usb" count as the same.
    if (!choices.backupFolderText.trimmed().isEmpty() && backupFolder != currentBackupFolder()) {
        const QString unstorableFolder =
            IniFile::valueProblem(QStringLiteral("Sicherung"), backupFolder);
        if (!unstorableFolder.isEmpty())
            return unstorableFolder;
        const QFileInfo info(backupFolder);
        if (!QDir().mkpath(backupFolder) || !info.isDir() || !info.isWritable())
            return resString(TextId::ErrorFolderNotWritable)
                .arg(QDir::toNativeSeparators(backupFolder));
    }
    // A fixed port must be one of the list: COM0 (nothing chosen) or a port that has gone would
    // make every synchronisation fail.
    if (choices.portAuto)
        return {};
    // With a port list, 0 gets its own message; without one, only numbers 1 to 8 pass.
    if (m_availablePorts) {
        if (!PortList::contains(m_availablePorts(), choices.portNr)) {
            return choices.portNr == 0 ? resString(TextId::ChoosePortOrAutomatic)
                                       : resString(TextId::ErrorPortGone).arg(choices.portNr);
        }
    } else if (choices.portNr < 1 || choices.portNr > 8) {
        return resString(TextId::ChoosePortOrAutomatic);
    }
    return {};
}

std::optional<DatabasePathChange::Outcome> OptionsApplier::apply(OptionsChoices &choices,
                                                                 Settings &settings)
{
    if (const QString refused = refusal(choices, settings); !refused.isEmpty()) {
        m_questions.inform(refused);
        return std::nullopt;
    }
    applyLogo(choices);
    settings.grafikmodusSchnell = choices.grafikSchnell;
    write(settingsSection, QStringLiteral("GrafikmodusSchnell"),
          iniBool(settings.grafikmodusSchnell));
    applyInfrared(choices, settings);
    // Runs before applyArchive because the archive folder is taken from m_locations.dbFolder,
    // which a move changes.
    const DatabasePathChange::Outcome outcome = applyDatabase(choices);
    applyArchive(choices);
    applyBackupFolder(choices);
    applyPort(choices, settings);
    // The typed text goes through TimeOutText::parse and the number is written back to choices, so
    // the field shows the value stored rather than what was typed.
    settings.timeOut = TimeOutText::parse(choices.timeOutText);
    write(settingsSection, QStringLiteral("TimeOut"), QString::number(settings.timeOut));
    choices.timeOutText = QString::number(settings.timeOut);
    return outcome;
}

// A failed remove or install is reported and both flags are cleared anyway, so the next apply does
// not repeat it.
void OptionsApplier::applyLogo(OptionsChoices &choices)
{
    try {
        if (choices.logoDeleted)
            m_logo.remove();
        if (choices.logoChosen)
            m_logo.install();
    } catch (const RuntimeErrorException &e) {
        m_questions.fail(e.error());
    }
    choices.logoDeleted = false;
    choices.logoChosen = false;
}

void OptionsApplier::applyInfrared(OptionsChoices &choices, Settings &settings)
{
    settings.infrarotPath = choices.infrarotPath;
    write(settingsSection, QStringLiteral("InfrarotPath"), settings.infrarotPath);
}

DatabasePathChange::Outcome OptionsApplier::applyDatabase(OptionsChoices &choices)
{
    using Outcome = DatabasePathChange::Outcome;
    // Taken before m_databaseChoice.apply, which rewrites choices.useServer to the database in
    // use.
    const bool fileChosen = !choices.useServer;
    // The move needs the file chosen, no server in use afterwards, a different folder text and
    // onlyMainAndOptionsOpen; a Changed from the choice stands unless the move reports something
    // other than NotChanged.
    Outcome outcome = m_databaseChoice.apply(choices) ? Outcome::Changed : Outcome::NotChanged;
    // Back from a server, the file may move to another folder too.
    if (fileChosen && !m_locations.server && choices.dbFolderText != m_locations.dbFolder
        && m_questions.onlyMainAndOptionsOpen()) {
        const Outcome moved = m_pathChange.run(choices.dbFolderText);
        if (moved != Outcome::NotChanged)
            outcome = moved;
    }
    // Shows the folder in use, so a refused or cancelled move puts the old path back into the
    // field.
    choices.dbFolderText = m_locations.dbFolder;
    return outcome;
}

void OptionsApplier::applyArchive(OptionsChoices &choices)
{
    if (!choices.archiveInDbFolder) {
        m_locations.archiveFolder.clear();
        write(pfade, QStringLiteral("Archiv"), QString());
        return;
    }
    // The archive choice is stored as the database folder itself, or as an empty value for none.
    m_locations.archiveFolder = m_locations.dbFolder;
    write(pfade, QStringLiteral("Archiv"), m_locations.archiveFolder);
}

// An empty backupFolder means the default folder under the home folder.
QString OptionsApplier::currentBackupFolder() const
{
    return QDir::cleanPath(m_locations.backupFolder.isEmpty()
                               ? Backup::defaultFolder(m_locations.homeFolder())
                               : m_locations.backupFolder);
}

void OptionsApplier::applyBackupFolder(OptionsChoices &choices)
{
    const QString chosen = QDir::cleanPath(choices.backupFolderText.trimmed());
    if (!choices.backupFolderText.trimmed().isEmpty() && chosen != currentBackupFolder()) {
        // The default folder is stored as no choice, so it follows a moved home folder.
        m_locations.backupFolder =
            chosen == QDir::cleanPath(Backup::defaultFolder(m_locations.homeFolder())) ? QString()
                                                                                       : chosen;
        write(pfade, QStringLiteral("Sicherung"), m_locations.backupFolder);
    }
    // Refilled in every case, so blank text shows the folder in use again.
    choices.backupFolderText = currentBackupFolder();
}

void OptionsApplier::applyPort(OptionsChoices &choices, Settings &settings)
{
    settings.deleteSyncedPruef = choices.pruefLoeschen;
    write(settingsSection, QStringLiteral("DeleteSyncedPruef"),
          iniBool(settings.deleteSyncedPruef));
    settings.autoCommPort = choices.portAuto;
    settings.commPort = choices.portNr;
    write(settingsSection, QStringLiteral("AutoCommPort"), iniBool(settings.autoCommPort));
    write(settingsSection, QStringLiteral("CommPort"), QString::number(settings.commPort));
}
