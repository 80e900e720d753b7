#pragma once

#include "text/TextId.h"

#include <QString>
#include <QtGlobal>

class DatabaseSession;
class Recordset;

// The three master data lists; the values are those of activeWindowKind.
enum class MasterListKind : qint16 { Inspectors = 0, Clients = 1, Customers = 2 };

// What differs between the lists: names, texts and the shared recordset each one shows.
struct MasterListInfo
{
    const char *tag;          // window tag and settings section of the list window
    TextId caption;           // list window caption
    const char *menuItem;     // the menu item that opens the list
    TextId entryCaption;      // caption of the entry window
    TextId emptyKeyRefusal;   // refusal of an empty key
    const char *table;        // the table the list's entries are rows of
};

const MasterListInfo &masterListInfo(MasterListKind kind);

// The shared recordset of the kind, of which list windows work on clones.
Recordset &sharedList(DatabaseSession &session, MasterListKind kind);
