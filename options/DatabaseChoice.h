#pragma once

#include "settings/ServerAddress.h"

#include <optional>

class DatabaseSession;
class FileLocations;
class IniFile;
class OptionsQuestions;
struct OptionsChoices;
struct ServerFields;

// Moves the program between its database file and a database server, as the options dialog's
// database tab chooses. The settings file, the file locations and the session change together:
// when the chosen database cannot be opened, all three go back to the old one and the user is
// told why.
class DatabaseChoice
{
public:
    DatabaseChoice(DatabaseSession &session, FileLocations &locations, IniFile &ini,
                   OptionsQuestions &questions);

    // Applies the file or server choice; true when the session works on another database now.
    // A typed password is stored only when the server takes it. choices afterwards show the
    // database in use, without a password.
    bool apply(OptionsChoices &choices);

private:
    bool applyServer(const ServerFields &fields);
    bool switchTo(const std::optional<ServerAddress> &target);
    bool pointSettingsAt(const std::optional<ServerAddress> &address);
    void reopen();

    DatabaseSession &m_session;
    FileLocations &m_locations;
    IniFile &m_ini;
    OptionsQuestions &m_questions;
};
