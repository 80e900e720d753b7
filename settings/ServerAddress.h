#pragma once

#include <QString>

#include <optional>

class IniFile;

// Where a shared database on a PostgreSQL server is: host, port, database and user. The password
// is never part of it; the server's own password file (~/.pgpass, or $PGPASSFILE) supplies it.
struct ServerAddress
{
    static constexpr int defaultPort = 5432;

    QString host;
    int port = defaultPort;
    QString database;
    QString user;
    // Only for a connection given on the command line; never written to the settings file.
    QString password;

    // "postgresql://user[:password]@host[:port]/database"; nullopt for any other text.
    static std::optional<ServerAddress> fromUrl(const QString &url);
    // The address as a URL without the password.
    QString url() const;
    // "host:port/database", for messages.
    QString displayName() const;

    // [Datenbankserver]: "Aktiv" = 1 selects the server; nullopt when the file is chosen. A
    // port that is no number from 1 to 65535 throws RuntimeErrorException naming the setting.
    static std::optional<ServerAddress> read(const IniFile &ini);
    // Writes the choice; address nullopt chooses the file again. False when the file refuses.
    static bool write(IniFile &ini, const std::optional<ServerAddress> &address);

    bool operator==(const ServerAddress &other) const = default;
};
