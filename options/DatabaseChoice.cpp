/*
 * Switches the program's database between its local file and a server, keeping
 * FileLocations::server, the server entry in the INI file and the open session in step. apply
 * picks the case from the choices. applyServer drops invalid fields, an unchanged server and
 * switches that onlyMainAndOptionsOpen forbids. switchTo carries a switch out and restores the old
 * address when writing or opening fails.
 */
#include "options/DatabaseChoice.h"

#include "database/DatabaseError.h"
#include "database/ProgramDatabase.h"
#include "options/ConnectionTest.h"
#include "options/OptionsChoices.h"
#include "options/OptionsQuestions.h"
#include "settings/FileLocations.h"
#include "settings/IniFile.h"
#include "text/StringTable.h"

#include <QDir>

namespace {

constexpr qint32 fileAccessError = 75;
const QString source = QStringLiteral("frmOptions");

// Addresses are compared and written without the password, so typing just a password for the
// server in use counts as the same server.
ServerAddress withoutPassword(ServerAddress address)
{
    address.password.clear();
    return address;
}

} // namespace

DatabaseChoice::DatabaseChoice(DatabaseSession &session, FileLocations &locations, IniFile &ini,
                               OptionsQuestions &questions)
    : m_session(session)
    , m_locations(locations)
    , m_ini(ini)
    , m_questions(questions)
{}

bool DatabaseChoice::apply(OptionsChoices &choices)
{
    bool switched = false;
    if (choices.useServer)
        switched = applyServer(choices.server);
    else if (m_locations.server && m_questions.onlyMainAndOptionsOpen())
        switched = switchTo(std::nullopt);
    // Refilled from m_locations whatever happened, so after a refusal or failure the choices show
    // the database still in use.
    choices.useServer = m_locations.server.has_value();
    choices.server = ServerFields::from(m_locations.server);
    return switched;
}

bool DatabaseChoice::applyServer(const ServerFields &fields)
{
    const QString problem = fields.problem();
    if (!problem.isEmpty()) {
        m_questions.inform(problem);
        return false;
    }
    const ServerAddress target = withoutPassword(fields.address());
    const bool sameServer = m_locations.server && withoutPassword(*m_locations.server) == target;
    if (sameServer && fields.password.isEmpty())
        return false;
    if (!sameServer && !m_questions.onlyMainAndOptionsOpen())
        return false;
    if (!fields.password.isEmpty()) {
        // Stored before the switch: the program's connection finds it only there.
        const ConnectionTest test = ConnectionTest::run(fields);
        if (!test.passed()) {
            m_questions.fail({DatabaseError::General, source, test.message()});
            return false;
        }
        // On the same server no switch follows, so the test's message is the only answer the user
        // gets.
        if (sameServer)
            m_questions.inform(test.message());
    }
    return !sameServer && switchTo(target);
}

bool DatabaseChoice::switchTo(const std::optional<ServerAddress> &target)
{
    const std::optional<ServerAddress> old = m_locations.server;
    // The settings point at target before opening because programConnectionString reads
    // m_locations; lastError is taken before the old address is written back.
    if (!pointSettingsAt(target)) {
        const QString reason = m_ini.lastError();
        pointSettingsAt(old);
        m_questions.fail(
            {fileAccessError, source, resString(TextId::ErrorSettingsNotSaved).arg(reason)});
        return false;
    }
    try {
        openProgramDatabase(m_session, programConnectionString(m_locations));
    } catch (const RuntimeErrorException &e) {
        // A failed open puts the old address back and reopens the session on it; a failure there
        // is reported as a second error.
        pointSettingsAt(old);
        m_questions.fail(e.error());
        reopen();
        return false;
    }
    m_questions.inform(target
                           ? resString(TextId::DatabaseServerChosen)
                                 .arg(target->database,
                                      QStringLiteral("%1:%2").arg(target->host).arg(target->port))
                           : resString(TextId::DatabaseFileChosen)
                                 .arg(QDir::toNativeSeparators(m_locations.dbFile)));
    return true;
}

bool DatabaseChoice::pointSettingsAt(const std::optional<ServerAddress> &address)
{
    m_locations.server = address;
    return ServerAddress::write(m_ini, address);
}

void DatabaseChoice::reopen()
{
    try {
        openProgramDatabase(m_session, programConnectionString(m_locations));
    } catch (const RuntimeErrorException &e) {
        m_questions.fail(e.error());
    }
}
