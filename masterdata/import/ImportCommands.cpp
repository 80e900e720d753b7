/*
 * Two file-menu commands of the import. The customer import asks for a file until its type, as
 * found by BuildImportConnectionString, is one IsImportFileType accepts. It then runs the
 * assistant and rereads the session's recordsets whatever the outcome. The migration opens an
 * Access database as an MdbSource, migrates it into the session's connection and shows the
 * resulting message, or shows the error of a RuntimeErrorException instead.
 */
#include "masterdata/import/ImportCommands.h"

#include "widgets/BusyCursor.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"
#include "widgets/MainFrame.h"
#include "database/DatabaseSession.h"
#include "core/ErrorReport.h"
#include "text/StringTable.h"
#include "masterdata/import/DatabaseMigration.h"
#include "masterdata/import/ImportConnectionString.h"
#include "masterdata/import/ImportSourceFactory.h"
#include "masterdata/import/MdbSource.h"
#include "masterdata/import/CustomerImportDialog.h"

#include <QFileInfo>

void RunCustomerImportCommand(MainFrame &main, DatabaseSession &session)
{
    const QString filter = resString(TextId::FileFilterTextFiles)
                           + resString(TextId::FileFilterExcelFiles)
                           + resString(TextId::FileFilterExcelAndAccess)
                           + resString(TextId::FileFilterAccessFiles)
                           + resString(TextId::FileFilterDbaseFiles);
    QString file;
    QString type;
    do {
        file = FileDialogs::instance().openFileName(main.frameWidget(),
                                                    resString(TextId::ImportTitle), {}, filter);
        if (file.isEmpty())
            return;
        // Only the type out-parameter is used; the connection string itself is discarded. A file
        // of a type the import does not read brings the dialog back.
        BuildImportConnectionString(file, QFileInfo(file).fileName(), &type);
    } while (!IsImportFileType(type));

    QCoreApplication::processEvents();
    CustomerImportDialog assistant(session, file, &main.progress(), main.frameWidget());
    // The assistant is shown only when its source opens; the recordsets below are reread even when
    // it does not open or is cancelled.
    if (assistant.openSource())
        assistant.exec();
    BusyCursor busy;
    session.RequeryRecordsets();
}

void RunMigrationCommand(MainFrame &main, DatabaseSession &session)
{
    const QString file = FileDialogs::instance().openFileName(
        main.frameWidget(), resString(TextId::ImportWindowsDatabase).remove(QStringLiteral("...")),
        {}, resString(TextId::FileFilterAccessDatabases));
    if (file.isEmpty())
        return;
    QString message;
    try {
        // The busy object lives only inside the try block, so it is gone before either the error
        // or the message is shown. Recordsets are reread only after a migration that threw
        // nothing.
        BusyCursor busy;
        MdbSource source(file);
        message = MigrationMessage(MigrateDatabase(session.dbConnection, source));
        session.RequeryRecordsets();
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return;
    }
    showInformation(main.frameWidget(), message);
}
