#include "masterdata/MasterDataEntry.h"

#include "database/RecordsetColumns.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "database/RecordsetHelpers.h"
#include "text/StringTable.h"
#include "masterdata/CustomerDeletion.h"
#include "masterdata/CustomerNumber.h"

MasterDataEntry::MasterDataEntry(DatabaseSession &session, Recordset &list, MasterListKind kind,
                                 bool newRecordMode)
    : m_session(session), m_list(list), m_kind(kind), m_newRecordMode(newRecordMode)
{}

QStringList MasterDataEntry::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_list.fieldCount(); ++i)
        names << m_list.fieldName(i);
    return names;
}

QStringList MasterDataEntry::load()
{
    QStringList values;
    const bool current = !m_newRecordMode && m_list.recordCount() > 0 && !m_list.bof()
                         && !m_list.eof();
    if (current)
        m_loadedKey = m_list.value(0).toString();
    for (int i = 0; i < m_list.fieldCount(); ++i)
        values << (current ? m_list.value(i).toString() : QString());
    return values;
}

std::optional<MasterDataEntry::Refusal> MasterDataEntry::check(QStringList &values) const
{
    const QString key = values.value(0).trimmed();
    if (key.isEmpty())
        return Refusal{false, resString(masterListInfo(m_kind).emptyKeyRefusal)};
    if (m_kind != MasterListKind::Customers)
        return std::nullopt;
    values[0] = FormatCustomerNumber(key);
    const bool changed = m_newRecordMode || values[0] != m_loadedKey;
    if (changed && CustomerNumberExists(m_list, values[0]))
        return Refusal{false, resString(TextId::ErrorCustomerNumberExists)
                                  + QStringLiteral("\r\n\r\n")
                                  + resString(TextId::AssignDifferentCustomerNumber)};
    return std::nullopt;
}

void MasterDataEntry::save(const QStringList &values)
{
    try {
        Transaction transaction(m_session.dbConnection);
        if (m_list.recordCount() == 0 || m_newRecordMode)
            m_list.addNew();
        for (int i = 0; i < m_list.fieldCount(); ++i) {
            // An empty box stores an empty text; a null string would be bound as NULL.
            QString text = values.value(i).trimmed();
            if (text.isNull())
                text = QStringLiteral("");
            const bool number = i == 0 && m_kind == MasterListKind::Customers;
            m_list.setValue(i, number ? FormatCustomerNumber(text) : text);
        }
        const QString number = FormatCustomerNumber(values.value(0));
        const bool renumbered = m_kind == MasterListKind::Customers && !m_newRecordMode
                                && !m_loadedKey.isEmpty() && number != m_loadedKey;
        // Tests belong to their customer by number only; they follow the new number.
        if (renumbered)
            m_session.dbConnection.execute(
                QStringLiteral("UPDATE Pruefungen SET PFG_KundenNr = ? WHERE PFG_KundenNr = ?"),
                {number, m_loadedKey});
        m_list.update();
        if (m_list.lockType() == LockType::BatchOptimistic)
            m_list.updateBatch();
        transaction.commit();
        if (renumbered) {
            m_session.rsPruefungenKunden->requery();
            m_session.rsPruefungen->requery();
        }
    } catch (const RuntimeErrorException &) {
        rereadAfterFailure();
        throw;
    }
}

bool MasterDataEntry::deleteEntry(const std::function<bool(const QString &)> &ask)
{
    if (m_list.recordCount() == 0 || m_list.bof() || m_list.eof())
        return false;
    try {
        Transaction transaction(m_session.dbConnection);
        bool deleted = false;
        const int filed = m_kind == MasterListKind::Customers
                              ? CountFiledTests(*m_session.rsPruefungen,
                                                fieldValue(m_list, ColumnId::CustomerNumber)
                                                    .toString())
                              : 0;
        if (filed > 0) {
            const QString question = resString(TextId::CustomerStillHasTests)
                                     + QStringLiteral("\r\n") + resString(TextId::CustomerTestCount)
                                     + QString::number(filed) + QStringLiteral("\r\n\r\n")
                                     + resString(TextId::AskDeleteCustomerAndTests);
            if (ask(question)) {
                DeleteCustomerWithFiledTests(m_list, *m_session.rsPruefungen);
                deleted = true;
            }
        } else if (ask(resString(TextId::AskDeleteCurrentRecord))) {
            const int before = m_list.recordCount();
            DeleteCurrentRecord(m_list);
            deleted = m_list.recordCount() < before;
        }
        transaction.commit();
        return deleted;
    } catch (const RuntimeErrorException &) {
        rereadAfterFailure();
        throw;
    }
}

void MasterDataEntry::refreshCustomers()
{
    try {
        if (m_session.rsKunden)
            m_session.rsKunden->requery();
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
}

void MasterDataEntry::rereadAfterFailure()
{
    try {
        m_list.cancelUpdate();
    } catch (const RuntimeErrorException &) {
        // Nothing was being edited.
    }
    for (Recordset *list : {&m_list, m_session.rsPruefungen.get()}) {
        try {
            if (list)
                list->requery();
        } catch (const RuntimeErrorException &) {
            // The failure that brought us here is the one reported.
        }
    }
}
