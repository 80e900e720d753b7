/*
 * Finds out why a PostgreSQL server cannot be used, through libpq alone. run pings first, then
 * logs in to the requested database and reads its release. When that login fails without asking
 * for a password, a login to the postgres database tells a missing database from a refused login.
 * Parameters builds the arrays both steps hand to libpq, and Connection closes each handle on
 * every return.
 */
#include "database/ServerCheck.h"

#include "text/StringTable.h"

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

constexpr const char *connectTimeoutSeconds = "10";

struct Connection
{
    // Closed with PQfinish when the Connection goes; ok is also false for a null handle.
    std::unique_ptr<PGconn, decltype(&PQfinish)> handle{nullptr, &PQfinish};
    bool ok() const { return handle && PQstatus(handle.get()) == CONNECTION_OK; }
};

// Keywords and values for libpq; the password only when one was given, so that libpq takes it
// from the password file otherwise.
class Parameters
{
public:
    Parameters(const ServerAddress &address, const QString &database)
    {
        add("host", address.host);
        add("port", QString::number(address.port));
        add("dbname", database);
        if (!address.user.isEmpty())
            add("user", address.user);
        if (!address.password.isEmpty())
            add("password", address.password);
        add("connect_timeout", QString::fromLatin1(connectTimeoutSeconds));
        add("application_name", QStringLiteral("Lumetra4Desktop"));
        // Both arrays are built after the last add, and each ends in a null entry, where libpq
        // stops reading; the values point into m_values, so the object must outlive the call that
        // reads them.
        for (const auto &[key, value] : m_values) {
            m_keys.push_back(key);
            m_pointers.push_back(value.constData());
        }
        m_keys.push_back(nullptr);
        m_pointers.push_back(nullptr);
    }

    const char *const *keys() const { return m_keys.data(); }
    const char *const *values() const { return m_pointers.data(); }

private:
    void add(const char *key, const QString &value) { m_values.emplace_back(key, value.toUtf8()); }

    std::vector<std::pair<const char *, QByteArray>> m_values;
    std::vector<const char *> m_keys;
    std::vector<const char *> m_pointers;
};

Connection connect(const ServerAddress &address, const QString &database)
{
    const Parameters parameters(address, database);
    Connection connection;
    // The handle is kept even when the login failed, so run can ask it why.
    connection.handle.reset(PQconnectdbParams(parameters.keys(), parameters.values(), 0));
    return connection;
}

// Before release 10 the number has three parts, so 90603 gives 9.6.3; oldestServerVersion 120000
// gives 12.0.
QString versionText(int version)
{
    // 150004 is 15.4; before 10 the middle part was the minor release.
    return version >= 100000 ? QStringLiteral("%1.%2").arg(version / 10000).arg(version % 10000)
                             : QStringLiteral("%1.%2.%3")
                                   .arg(version / 10000)
                                   .arg(version / 100 % 100)
                                   .arg(version % 100);
}

} // namespace

ServerCheck ServerCheck::run(const ServerAddress &address)
{
    ServerCheck check;
    {
        const Parameters parameters(address, address.database);
        // Only no response at all counts as unreachable; a server that rejects connections is left
        // for the login to classify.
        if (PQpingParams(parameters.keys(), parameters.values(), 0) == PQPING_NO_RESPONSE) {
            check.m_problem = Problem::Unreachable;
            return check;
        }
    }
    const Connection target = connect(address, address.database);
    if (target.ok()) {
        const int version = PQserverVersion(target.handle.get());
        check.m_version = versionText(version);
        // A release such as 110005 is TooOld, and its text is still kept for the message.
        if (version < oldestServerVersion)
            check.m_problem = Problem::TooOld;
        return check;
    }
    if (target.handle && PQconnectionNeedsPassword(target.handle.get())) {
        check.m_problem = Problem::Login;
        return check;
    }
    // The same login on the database every server has: when that works, the database is what
    // is missing (or closed to this user).
    const Connection maintenance = connect(address, QStringLiteral("postgres"));
    // When this login fails too, the login itself is taken as the problem.
    check.m_problem = maintenance.ok() ? Problem::DatabaseMissing : Problem::Login;
    return check;
}

QString ServerCheck::message(const ServerAddress &address) const
{
    const QString server = QStringLiteral("%1:%2").arg(address.host).arg(address.port);
    switch (m_problem) {
    case Problem::None: return {};
    case Problem::Unreachable: return resString(TextId::ErrorServerUnreachable).arg(server);
    case Problem::Login: return resString(TextId::ErrorServerLogin).arg(server, address.user);
    case Problem::DatabaseMissing:
        return resString(TextId::ErrorServerDatabaseMissing).arg(server, address.database);
    case Problem::TooOld:
        return resString(TextId::ErrorServerTooOld)
            .arg(server, m_version, versionText(oldestServerVersion));
    }
    // Reached only for a value outside the listed problems.
    return {};
}
