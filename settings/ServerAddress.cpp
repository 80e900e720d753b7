/*
 * Converts a database server address between a postgresql URL, a short display text and the
 * [Datenbankserver] INI section. read returns nullopt unless Aktiv is "1", gives missing keys
 * their defaults and throws on an unusable port. write stores the four keys and then sets Aktiv;
 * given nullopt, it only sets Aktiv to 0.
 */
#include "settings/ServerAddress.h"

#include "core/RuntimeError.h"
#include "settings/IniFile.h"
#include "text/StringTable.h"

#include <QUrl>

namespace {
const QString section = QStringLiteral("Datenbankserver");
const QString activeKey = QStringLiteral("Aktiv");
const QString hostKey = QStringLiteral("Host");
const QString portKey = QStringLiteral("Port");
const QString databaseKey = QStringLiteral("Datenbank");
const QString userKey = QStringLiteral("Benutzer");
} // namespace

std::optional<ServerAddress> ServerAddress::fromUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()
        || (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres"))
        || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    ServerAddress address;
    address.host = url.host();
    // A URL without a port gets defaultPort.
    address.port = url.port(defaultPort);
    // The path "/lumetra4" gives "lumetra4"; an empty name or one such as "a/b" is refused below.
    address.database = url.path().mid(1);
    address.user = url.userName();
    address.password = url.password();
    if (address.database.isEmpty() || address.database.contains(u'/') || address.port <= 0)
        return std::nullopt;
    return address;
}

// The password is left out of the URL text.
QString ServerAddress::url() const
{
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setHost(host);
    url.setPort(port);
    url.setUserName(user);
    url.setPath(u'/' + database);
    return url.toString();
}

QString ServerAddress::displayName() const
{
    // For example, host "db", port 5432 and database "lumetra4" give "db:5432/lumetra4".
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

std::optional<ServerAddress> ServerAddress::read(const IniFile &ini)
{
    if (ini.read(section, activeKey, QStringLiteral("0")).trimmed() != QLatin1String("1"))
        return std::nullopt;
    ServerAddress address;
    address.host = ini.read(section, hostKey, QStringLiteral("localhost")).trimmed();
    // Another port may be another server's database: a damaged value is refused, never
    // replaced by the default.
    const QString portText = ini.read(section, portKey, QString::number(defaultPort));
    bool ok = false;
    const int port = portText.trimmed().toInt(&ok);
    // A key that is present but empty comes back as empty text, not the default, and fails like
    // "abc" or "65536".
    if (!ok || port <= 0 || port >= 65536) {
        constexpr qint32 typeMismatch = 13; // the run-time error of a non-numeric conversion
        throw RuntimeErrorException(typeMismatch, QStringLiteral("Settings"),
                                    resString(TextId::ErrorServerPortSetting)
                                        .arg(section, portKey, portText, ini.path()));
    }
    address.port = port;
    address.database = ini.read(section, databaseKey, QStringLiteral("lumetra4")).trimmed();
    address.user = ini.read(section, userKey, QString()).trimmed();
    return address;
}

bool ServerAddress::write(IniFile &ini, const std::optional<ServerAddress> &address)
{
    // The host, port, database and user keys stay in the file as they were.
    if (!address)
        return ini.write(section, activeKey, QStringLiteral("0"));
    // Aktiv becomes "1" only after all four keys are written; a failure before that leaves Aktiv
    // unchanged.
    return ini.write(section, hostKey, address->host)
           && ini.write(section, portKey, QString::number(address->port))
           && ini.write(section, databaseKey, address->database)
           && ini.write(section, userKey, address->user)
           && ini.write(section, activeKey, QStringLiteral("1"));
}
