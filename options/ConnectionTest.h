#pragma once

#include "settings/PasswordFile.h"

#include <QString>

struct ServerFields;

// Tries the server the options dialog's fields name: whether the program can log in there, as
// "Test connection" tells the user. A typed password that works is stored in the password file,
// where the program's own connections, which never carry one, find it.
class ConnectionTest
{
public:
    static ConnectionTest run(const ServerFields &fields,
                              const PasswordFile &passwords = PasswordFile());

    // The login works, and a typed password is stored.
    bool passed() const { return m_passed; }
    // What the user is told: that the connection works, with the server's release and where
    // the password went, or why it does not.
    const QString &message() const { return m_message; }

private:
    bool m_passed = false;
    QString m_message;
};
