#pragma once

#include "settings/ServerAddress.h"

#include <QString>

// Why a database server cannot be used, found out in a way that does not depend on the language
// of the server's or the client library's messages: a ping tells whether anything answers, a
// login to the server's maintenance database tells a missing database from a refused login.
class ServerCheck
{
public:
    enum class Problem { None, Unreachable, Login, DatabaseMissing, TooOld };

    // The oldest server release the program's statements run on.
    static constexpr int oldestServerVersion = 120000;

    static ServerCheck run(const ServerAddress &address);

    Problem problem() const { return m_problem; }
    // The server's release, as "15.4"; empty when no login succeeded.
    const QString &serverVersion() const { return m_version; }
    // The localised message for the problem; empty when there is none.
    QString message(const ServerAddress &address) const;

private:
    Problem m_problem = Problem::None;
    QString m_version;
};
