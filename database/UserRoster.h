#pragma once

#include <QList>
#include <QString>

// Which computers hold a database open.
//
// A roster file lies beside the database ("<database>.roster"). Every open connection owns one
// fixed-size record of it: the computer name and the user name, NUL-padded, under an
// open-file-description lock (fcntl F_OFD_SETLK) on that record. The lock goes with the
// connection, also when its process dies, so a record counts only while its lock is held.
//
// One byte past the records is the entry gate: a connection enters under a shared lock on it,
// and a program that replaces the database file (the compaction) holds it exclusively, so no
// connection opens the file that is about to be replaced.
class UserRoster
{
public:
    // Holds the entry gate of a database's roster exclusively while it lives: new connections
    // wait (up to entryWaitMs) and then refuse; connections already open are not affected, the
    // holder checks entries() for them.
    class ExclusiveEntry
    {
    public:
        // Throws RuntimeErrorException when the gate stays taken or the roster is unusable.
        explicit ExclusiveEntry(const QString &databaseFile);
        ~ExclusiveEntry();
        ExclusiveEntry(const ExclusiveEntry &) = delete;
        ExclusiveEntry &operator=(const ExclusiveEntry &) = delete;
        // Lets new connections in again.
        void release();

    private:
        int m_fd = -1;
    };

    struct Entry
    {
        QString computerName;
        QString userName;
    };

    static QString rosterFile(const QString &databaseFile);

    // Enters this connection into the roster of databaseFile, waiting while another program
    // holds the entry gate; throws RuntimeErrorException when the roster cannot be written or
    // the gate stays held longer than entryWaitMs.
    explicit UserRoster(const QString &databaseFile);
    ~UserRoster();
    UserRoster(const UserRoster &) = delete;
    UserRoster &operator=(const UserRoster &) = delete;

    // The live entries of the roster of databaseFile, in record order; throws
    // RuntimeErrorException when the roster exists but cannot be read.
    static QList<Entry> entries(const QString &databaseFile);

    static constexpr int nameSize = 64;
    static constexpr int recordSize = 2 * nameSize;
    static constexpr int maxRecords = 4096;
    // How long a connection waits to enter while the database file is being replaced.
    static constexpr int entryWaitMs = 120000;

private:
    int m_fd = -1;
};
