/*
 * Checks the options dialog's server fields in three stages, the first two of which can end the
 * test: the fields' own problem, a ServerCheck against the address, and, when a password was
 * typed, storing it through PasswordFile. The message grows with each stage that runs, and a
 * failed store turns passed back to false after the server check succeeded.
 */
#include "options/ConnectionTest.h"

#include "core/RuntimeError.h"
#include "database/ServerCheck.h"
#include "options/ServerFields.h"
#include "text/StringTable.h"

#include <QDir>

ConnectionTest ConnectionTest::run(const ServerFields &fields, const PasswordFile &passwords)
{
    ConnectionTest test;
    test.m_message = fields.problem();
    if (!test.m_message.isEmpty())
        return test;
    const ServerAddress address = fields.address();
    const ServerCheck check = ServerCheck::run(address);
    if (check.problem() != ServerCheck::Problem::None) {
        test.m_message = check.message(address);
        return test;
    }
    test.m_message = resString(TextId::ServerConnectionWorks).arg(check.serverVersion());
    test.m_passed = true;
    if (address.password.isEmpty())
        return test;
    try {
        passwords.store(address);
        test.m_message += u'\n'
                          + resString(TextId::ServerPasswordStored)
                                .arg(QDir::toNativeSeparators(passwords.path()));
    } catch (const RuntimeErrorException &e) {
        test.m_message += u'\n' + e.error().description;
        test.m_passed = false;
    }
    return test;
}
