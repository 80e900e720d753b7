#pragma once

#include <QStringList>

class Database;

// The computers working on a server database together. Every program holds a shared advisory
// lock while it is connected; an operation that needs the database alone (archive,
// compaction, moving, upgrading) takes it exclusively, which the server grants only when no
// other program holds it. Connections show as "Lumetra4Desktop@<computer>".
namespace ServerSessions {

// Joins the computers working on database. Refuses (3260) while another computer works on it
// alone.
void join(Database &database);

// The other computers connected to the database, by name, without repeats.
QStringList otherComputers(Database &database);

// The database held alone for as long as the object lives. Refuses (3260) with the other
// computers named while any of them is connected.
class ExclusiveUse
{
public:
    explicit ExclusiveUse(Database &database);
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse &) = delete;
    ExclusiveUse &operator=(const ExclusiveUse &) = delete;

private:
    Database &m_database;
};

} // namespace ServerSessions
