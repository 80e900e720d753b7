/*
 * Maps each MasterListKind to its fixed names and texts, and to the session's recordset of that
 * kind, which must already be open.
 */
#include "masterdata/MasterListKind.h"

#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "settings/WindowSections.h"

namespace {

// Three constant tables, one per list, returned by reference, so the pointers and texts stay valid
// for the program's life.
const MasterListInfo inspectors{WindowSection::InspectorList, TextId::InspectorListTitle,
                                "mnuEditPruefer", TextId::InspectorEntryTitle,
                                TextId::EnterInspector, "Pruefer"};
const MasterListInfo clients{WindowSection::ClientList, TextId::ClientListTitle,
                             "mnuEditAuftraggeber", TextId::ClientEntryTitle, TextId::EnterClient,
                             "Auftraggeber"};
const MasterListInfo customers{WindowSection::CustomerList, TextId::CustomerListTitle,
                               "mnuEditKunden", TextId::CustomerEntryTitle,
                               TextId::EnterCustomerNumber, "Kunden"};

} // namespace

// Customers, and any value outside the enum, leave the switch and get the customers table, so a
// valid reference is always returned.
const MasterListInfo &masterListInfo(MasterListKind kind)
{
    switch (kind) {
    case MasterListKind::Inspectors:
        return inspectors;
    case MasterListKind::Clients:
        return clients;
    case MasterListKind::Customers:
        break;
    }
    return customers;
}

Recordset &sharedList(DatabaseSession &session, MasterListKind kind)
{
    // Binds by reference to the session's owning pointer, so the check below sees whether the
    // session has opened that list.
    std::unique_ptr<Recordset> &list = kind == MasterListKind::Inspectors ? session.rsPruefer
                                       : kind == MasterListKind::Clients  ? session.rsAuftraggeber
                                                                          : session.rsKunden;
    // Throws rather than dereferencing an empty pointer; callers such as MasterListWindow::open
    // report the error and open nothing.
    if (!list)
        throw DatabaseError::make(DatabaseError::General, QStringLiteral("sharedList"),
                                  QStringLiteral("The master data lists are not open."));
    return *list;
}
