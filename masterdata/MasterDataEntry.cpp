/*
 * Edits one row of a master list, customers or another kind, from the texts of a form. The
 * constructor captures the current row's key, stored values and texts. load hands out those texts,
 * and check validates and formats the key. save and deleteEntry then write against the captured
 * row inside a transaction and reread the recordsets affected. After a failure, the list and the
 * tests are reread quietly and the error is rethrown; after success, a reread failure is shown
 * instead of thrown.
 */
#include "masterdata/MasterDataEntry.h"

#include "database/RecordsetColumns.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "database/Recordset.h"
#include "database/DatabaseError.h"
#include "text/StringTable.h"
#include "masterdata/CustomerDeletion.h"
#include "masterdata/CustomerNumber.h"

MasterDataEntry::MasterDataEntry(DatabaseSession &session, Recordset &list, MasterListKind kind,
                                 bool newRecordMode)
    : m_session(session), m_list(list), m_kind(kind), m_newRecordMode(newRecordMode)
{
    // The entry is the row current now, kept by its key: saving and deleting write that row
    // whatever the list shows by then.
    if (m_newRecordMode || m_list.recordCount() == 0 || m_list.bof() || m_list.eof())
        return;
    const QString table = QLatin1String(masterListInfo(m_kind).table);
    // Field 0 is the key. Its loaded text is what check and save compare against to tell whether
    // the customer number changed.
    m_loadedKey = m_list.value(0).toString();
    m_rowKey = m_list.rowKey(table);
    m_loadedRow = StoredRow::current(m_list, table);
    for (int i = 0; i < m_list.fieldCount(); ++i)
        m_loadedTexts << m_list.value(i).toString();
}

QStringList MasterDataEntry::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_list.fieldCount(); ++i)
        names << m_list.fieldName(i);
    return names;
}

QStringList MasterDataEntry::load() const
{
    // Without a captured row, the form gets one empty text per field.
    return m_rowKey != 0 ? m_loadedTexts : QStringList(m_list.fieldCount(), QString());
}

std::optional<MasterDataEntry::Refusal> MasterDataEntry::check(QStringList &values) const
{
    const QString key = values.value(0).trimmed();
    // Only the key is required. Other list kinds pass as soon as it is not blank.
    if (key.isEmpty())
        return Refusal{false, resString(masterListInfo(m_kind).emptyKeyRefusal)};
    if (m_kind != MasterListKind::Customers)
        return std::nullopt;
    // values[0] is rewritten in place, so the caller sees the padded number: "42" becomes
    // "000042".
    values[0] = FormatCustomerNumber(key);
    // An existing row whose number is unchanged skips the lookup, which would otherwise find that
    // row itself.
    const bool changed = m_newRecordMode || values[0] != m_loadedKey;
    if (changed && CustomerNumberExists(m_list, values[0]))
        return Refusal{false, resString(TextId::ErrorCustomerNumberExists)
                                  + QStringLiteral("\r\n\r\n")
                                  + resString(TextId::AssignDifferentCustomerNumber)};
    return std::nullopt;
}

void MasterDataEntry::save(const QStringList &values)
{
    const bool customers = m_kind == MasterListKind::Customers;
    QVariantList texts;
    for (int i = 0; i < m_list.fieldCount(); ++i) {
        // An empty box stores an empty text; a null string would be bound as NULL.
        QString text = values.value(i).trimmed();
        if (text.isNull())
            text = QStringLiteral("");
        // The customer number is formatted here as well, so save pads it even when check was never
        // called.
        texts << (i == 0 && customers ? FormatCustomerNumber(text) : text);
    }
    const StoredRow row = StoredRow::ofList(m_list, QLatin1String(masterListInfo(m_kind).table),
                                            texts);
    const QString number = texts.value(0).toString();
    // A new record counts as adding, not as renumbered, so its number is never written into tests.
    const bool renumbered = customers && !adding() && number != m_loadedKey;
    try {
        Transaction transaction(m_session.dbConnection);
        // Another program may have taken the number since the check.
        if (customers && (adding() || renumbered) && CustomerNumberExists(m_list, number)) {
            throw DatabaseError::make(DatabaseError::AlreadyExists,
                                      QStringLiteral("MasterDataEntry"),
                                      resString(TextId::ErrorCustomerNumberExists));
        }
        if (adding()) {
            RowWrites::insert(m_session.dbConnection, row);
        } else {
            RowWrites::update(m_session.dbConnection, m_rowKey, m_loadedRow, row);
            // Tests belong to their customer by number only; they follow the new number.
            if (renumbered)
                m_session.dbConnection.execute(
                    QStringLiteral("UPDATE Pruefungen SET PFG_KundenNr = ? "
                                   "WHERE PFG_KundenNr = ?"),
                    {number, m_loadedKey});
        }
        // Nothing is committed until both the row write and the test renumbering have run.
        transaction.commit();
    } catch (const RuntimeErrorException &) {
        rereadAfterFailure();
        throw;
    }
    reread(&m_list);
    // The test lists are reread only after a renumbering, since only then did their customer
    // numbers change.
    if (renumbered) {
        reread(m_session.rsPruefungenKunden.get());
        reread(m_session.rsPruefungen.get());
    }
}

bool MasterDataEntry::deleteEntry(const std::function<bool(const QString &)> &ask)
{
    // Without a captured row there is nothing to delete, and no question is asked.
    if (m_rowKey == 0)
        return false;
    bool deleted = false;
    try {
        // Only customers count filed tests. Any count above zero turns the question into one about
        // deleting the customer and those tests.
        const int filed = m_kind == MasterListKind::Customers
                              ? CountFiledTests(*m_session.rsPruefungen, m_loadedKey)
                              : 0;
        const QString question
            = filed > 0 ? resString(TextId::CustomerStillHasTests) + QStringLiteral("\r\n")
                              + resString(TextId::CustomerTestCount) + QString::number(filed)
                              + QStringLiteral("\r\n\r\n")
                              + resString(TextId::AskDeleteCustomerAndTests)
                        : resString(TextId::AskDeleteCurrentRecord);
        // The question is asked before the transaction begins, so no answer keeps the
        // database locked.
        if (!ask(question))
            return false;
        Transaction transaction(m_session.dbConnection);
        if (m_kind == MasterListKind::Customers)
            DeleteCustomerAndFiledTests(m_session.dbConnection, m_rowKey, m_loadedRow);
        else
            RowWrites::remove(m_session.dbConnection, m_rowKey, m_loadedRow);
        transaction.commit();
        // Set only after the commit, so a no from ask and a thrown failure both leave nothing
        // reported as deleted.
        deleted = true;
    } catch (const RuntimeErrorException &) {
        rereadAfterFailure();
        throw;
    }
    // After success, reread shows its own failures instead of throwing, so the call still returns
    // true.
    reread(&m_list);
    if (m_kind == MasterListKind::Customers)
        reread(m_session.rsPruefungen.get());
    return deleted;
}

void MasterDataEntry::refreshCustomers()
{
    try {
        // A missing rsKunden is skipped, and a requery failure is shown instead of thrown.
        if (m_session.rsKunden)
            m_session.rsKunden->requery();
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
}

void MasterDataEntry::rereadAfterFailure()
{
    // The failure that brought us here is the one reported.
    for (Recordset *list : {&m_list, m_session.rsPruefungen.get()}) {
        try {
            if (list)
                list->requery();
        } catch (const RuntimeErrorException &) {
        }
    }
}

void MasterDataEntry::reread(Recordset *list)
{
    try {
        // A null list is skipped. A requery failure is shown to the user and goes no further.
        if (list)
            list->requery();
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
    }
}
