/*
 * Coordinates programs on one server database through a single advisory lock key: join takes it
 * shared, and ExclusiveUse takes it exclusively and gives it back when destroyed. Other computers
 * are found in pg_stat_activity by the application name prefix their connections carry. Every
 * refusal is thrown as a Locked DatabaseError with a localised message.
 */
#include "database/ServerSessions.h"

#include "database/Database.h"
#include "database/DatabaseError.h"
#include "core/RuntimeError.h"
#include "text/StringTable.h"

#include <QSqlQuery>
#include <QThread>

namespace {

const QString source = QStringLiteral("Database");
constexpr qint64 workingLockKey = 0x4c34'5553; // "L4US"
constexpr int endingConnectionMs = 2000;
constexpr int pollMs = 100;

// The application name up to its first @, with the @ kept: the part every program's connection
// shares, ahead of the computer name.
QString prefix()
{
    return Database::serverApplicationName().section(u'@', 0, 0) + u'@';
}

[[noreturn]] void refuse(Database &database, const QStringList &computers)
{
    throw DatabaseError::make(DatabaseError::Locked, source,
                              resString(TextId::ErrorServerInUseElsewhere)
                                  .arg(database.filePath(), computers.join(u'\n')));
}

} // namespace

void ServerSessions::join(Database &database)
{
    // The try form never waits; it returns false at once while another session holds the key
    // exclusively.
    QSqlQuery joined = database.select(QStringLiteral("SELECT pg_try_advisory_lock_shared(?)"),
                                       {workingLockKey});
    if (!joined.next() || !joined.value(0).toBool()) {
        throw DatabaseError::make(DatabaseError::Locked, source,
                                  resString(TextId::ErrorDatabaseInUse).arg(database.filePath()));
    }
}

QStringList ServerSessions::otherComputers(Database &database)
{
    QSqlQuery query = database.select(
        QStringLiteral("SELECT DISTINCT application_name FROM pg_stat_activity WHERE datname = "
                       "current_database() AND pid <> pg_backend_pid() AND "
                       "starts_with(application_name, ?) ORDER BY application_name"),
        {prefix()});
    QStringList computers;
    while (query.next())
        computers << query.value(0).toString().mid(prefix().size());
    computers.removeDuplicates();
    return computers;
}

ServerSessions::ExclusiveUse::ExclusiveUse(Database &database)
    : m_database(database)
{
    QSqlQuery taken = database.select(QStringLiteral("SELECT pg_try_advisory_lock(?)"),
                                      {workingLockKey});
    // Even with the lock granted, others may still show as connected, so the list is polled every
    // 100 ms for up to 2000 ms.
    if (taken.next() && taken.value(0).toBool()) {
        // A program still starting has not joined yet; its connection shows all the same. So
        // does one that has just ended, for the moment its server process takes to go.
        QStringList others = otherComputers(database);
        for (int waited = 0; !others.isEmpty() && waited < endingConnectionMs;
             waited += pollMs) {
            QThread::msleep(pollMs);
            others = otherComputers(database);
        }
        if (others.isEmpty())
            return;
        // Released before throwing, because a destructor does not run for a constructor that
        // throws.
        database.execute(QStringLiteral("SELECT pg_advisory_unlock(?)"), {workingLockKey});
        refuse(database, others);
    }
    QStringList others = otherComputers(database);
    // When the lock is refused and no connection shows, the general in-use message fills the list.
    if (others.isEmpty())
        others << resString(TextId::ErrorDatabaseInUse).arg(database.filePath());
    refuse(database, others);
}

ServerSessions::ExclusiveUse::~ExclusiveUse()
{
    // A RuntimeErrorException is caught here so that it never leaves the destructor.
    try {
        m_database.execute(QStringLiteral("SELECT pg_advisory_unlock(?)"), {workingLockKey});
    } catch (const RuntimeErrorException &) {
        // A lost connection has released the lock with it.
    }
}
