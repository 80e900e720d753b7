#pragma once

#include "settings/Settings.h"
#include "options/DatabaseChoice.h"
#include "options/DatabasePathChange.h"
#include "options/PortList.h"

#include <functional>
#include <optional>

class CompanyLogo;
class DatabaseSession;
class FileLocations;
class IniFile;
class OptionsQuestions;
struct OptionsChoices;

// Applies the options dialog's choices to the program's settings and the INI file, in the
// order the dialog has always used: logo, graphics mode, infrared folder, database file or
// server and the file's folder, archive folder, synchronisation and port, time-out.
//
// Every choice is checked before anything is written. A choice that cannot be carried out (a
// folder that is missing, not writable or too long to store, a port that is gone or none
// chosen) is reported and nothing at all is applied: the settings stay as they were and the
// choices keep what the user entered, to be corrected.
class OptionsApplier
{
public:
    // The ports that can be chosen now; without it a fixed port is not checked.
    using AvailablePorts = std::function<QList<PortList::Port>()>;

    OptionsApplier(DatabaseSession &session, FileLocations &locations, IniFile &ini,
                   CompanyLogo &logo, OptionsQuestions &questions,
                   AvailablePorts availablePorts);

    // Changes settings to what choices say and writes them; choices afterwards show what was
    // applied (the time-out as stored, the database folder in use). Nothing when a choice was
    // refused and nothing was applied.
    std::optional<DatabasePathChange::Outcome> apply(OptionsChoices &choices,
                                                     Settings &settings);

    DatabasePathChange &pathChange() { return m_pathChange; }

private:
    // The message that refuses a choice; empty when all can be applied.
    QString refusal(const OptionsChoices &choices, const Settings &settings) const;
    void applyLogo(OptionsChoices &choices);
    void applyInfrared(OptionsChoices &choices, Settings &settings);
    DatabasePathChange::Outcome applyDatabase(OptionsChoices &choices);
    void applyArchive(OptionsChoices &choices);
    void applyBackupFolder(OptionsChoices &choices);
    void applyPort(OptionsChoices &choices, Settings &settings);
    QString currentBackupFolder() const;
    void write(const QString &section, const QString &key, const QString &value);

    FileLocations &m_locations;
    IniFile &m_ini;
    CompanyLogo &m_logo;
    OptionsQuestions &m_questions;
    AvailablePorts m_availablePorts;
    DatabaseChoice m_databaseChoice;
    DatabasePathChange m_pathChange;
};
