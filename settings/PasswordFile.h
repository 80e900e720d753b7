#pragma once

#include <QString>

struct ServerAddress;

// PostgreSQL's own password file, where libpq finds the password of a connection that gives
// none: $PGPASSFILE, else ~/.pgpass. Each line is host:port:database:user:password with ':' and
// '\' escaped by '\'; a field "*" matches anything, and the first line that matches is used.
class PasswordFile
{
public:
    // The file libpq reads.
    static QString defaultPath();

    explicit PasswordFile(QString path = defaultPath());

    const QString &path() const { return m_path; }

    // Keeps address.password for the address's host, port, database and user: replaces the line
    // of exactly these, placed before any line that libpq would find first for them; every other
    // line stays as it was. The file is replaced whole or not at all and is readable by its
    // owner only, which libpq insists on. Throws RuntimeErrorException.
    void store(const ServerAddress &address) const;

    // A field as the file holds it.
    static QString escaped(const QString &field);

private:
    QString m_path;
};
