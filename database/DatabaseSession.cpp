/*
 * Manages the lifetime of the session's shared recordsets and its connection, and builds the
 * roster of connections that hold a file as a recordset in memory. Each recordset is made on the
 * connection, so close() releases the recordsets before it closes the connection.
 */
#include "database/DatabaseSession.h"

#include "core/ErrorReport.h"
#include "database/SelectLists.h"
#include "database/UserRoster.h"

DatabaseSession::~DatabaseSession()
{
    close();
}

void DatabaseSession::OpenRecordsets()
{
    OpenRecordset(rsKunden, dbConnection, SqlKunden(), LockType::Optimistic);
    OpenRecordset(rsAuftraggeber, dbConnection, SqlAuftraggeberListe(), LockType::Optimistic);
    OpenRecordset(rsPruefer, dbConnection, SqlPrueferListe(), LockType::Optimistic);
    OpenRecordset(rsPruefungenKunden, dbConnection, SqlPruefungenKunden(),
                  LockType::Optimistic);
    OpenRecordset(rsPruefungen, dbConnection, SqlPruefungen(), LockType::Optimistic);
}

void DatabaseSession::CloseRecordsets()
{
    CloseRecordset(rsKunden);
    CloseRecordset(rsAuftraggeber);
    CloseRecordset(rsPruefer);
    CloseRecordset(rsPruefungenKunden);
    CloseRecordset(rsPruefungen);
}

void DatabaseSession::RequeryRecordsets()
{
    // A recordset not yet opened is null and is skipped, so this can run before OpenRecordsets.
    for (Recordset *recordset : {rsKunden.get(), rsAuftraggeber.get(), rsPruefer.get(),
                                 rsPruefungenKunden.get(), rsPruefungen.get()}) {
        if (recordset)
            recordset->requery();
    }
}

void DatabaseSession::close()
{
    CloseRecordsets();
    // rsDatenbankINI is closed only here, not with the five shared recordsets, and the connection
    // is closed last.
    CloseRecordset(rsDatenbankINI);
    dbConnection.close();
}

void OpenRecordset(std::unique_ptr<Recordset> &recordset, Database &connection,
                   const QString &selectText, LockType lockType)
{
    // The new recordset is built before the old one is released, so a constructor that throws
    // leaves the old one in place.
    recordset = std::make_unique<Recordset>(connection, selectText, lockType);
}

void CloseRecordset(std::unique_ptr<Recordset> &recordset)
{
    recordset.reset();
}

std::unique_ptr<Recordset> OpenUserRoster(Database &connection)
{
    constexpr int jetNameSize = 32;
    try {
        QList<QVariantList> rows;
        for (const UserRoster::Entry &entry : UserRoster::entries(connection.filePath())) {
            QString computer = entry.computerName.left(jetNameSize - 1);
            // Each name is cut to 31 characters and padded to 32, so it keeps at least one NUL:
            // "DESK" becomes 4 letters and 28 NULs, which TrimAtNul turns back into "DESK".
            computer.append(QString(jetNameSize - computer.size(), QChar(0)));
            rows.append({computer, entry.userName});
        }
        return std::make_unique<Recordset>(
            QList<RecordsetField>{
                RecordsetField::named(QStringLiteral("COMPUTER_NAME"), RecordsetField::Type::Text),
                RecordsetField::named(QStringLiteral("LOGIN_NAME"), RecordsetField::Type::Text)},
            rows);
    } catch (const RuntimeErrorException &exception) {
        // Only RuntimeErrorException is caught. It is reported here, and the null result tells
        // callers to skip their check.
        ErrorReport::ShowError(exception.error());
        return nullptr;
    }
}

QString TrimAtNul(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    // The search runs on the 8-bit bytes and starts at the second byte, so a NUL in the first byte
    // is not found.
    const qsizetype nul = bytes.indexOf('\0', 1);
    if (nul < 0)
        return {};
    return QString::fromLocal8Bit(bytes.left(nul));
}
