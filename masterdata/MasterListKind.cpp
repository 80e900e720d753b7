#include "masterdata/MasterListKind.h"

#include "database/DatabaseError.h"
#include "database/DatabaseSession.h"
#include "settings/WindowSections.h"

namespace {

const MasterListInfo inspectors{WindowSection::InspectorList, 25758, "mnuEditPruefer", 25463,
                                25467};
const MasterListInfo clients{WindowSection::ClientList, 25759, "mnuEditAuftraggeber", 25462, 25466};
const MasterListInfo customers{WindowSection::CustomerList, 25760, "mnuEditKunden", 25460, 25464};

} // namespace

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
    std::unique_ptr<Recordset> &list = kind == MasterListKind::Inspectors ? session.rsPruefer
                                       : kind == MasterListKind::Clients  ? session.rsAuftraggeber
                                                                          : session.rsKunden;
    if (!list)
        throw DatabaseError::make(DatabaseError::General, QStringLiteral("sharedList"),
                                  QStringLiteral("The master data lists are not open."));
    return *list;
}
