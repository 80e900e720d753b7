/*
 * Prints the protocols of the chosen tests. PrintProtocols runs the protocol print dialog, then
 * either hands off to writeEachToFolder for one PDF per test or builds a ProtocolBatch for the
 * printer or a single PDF. Copies are made by the batch or by ProtocolFiles, not by the printer,
 * and each failure is shown through ErrorReport.
 */
#include "printing/ProtocolPrinting.h"

#include "printing/PrinterChoice.h"
#include "database/DatabaseError.h"
#include "core/ErrorReport.h"
#include "text/StringTable.h"
#include "printing/PdfTarget.h"
#include "export/ProtocolFiles.h"
#include "widgets/BusyCursor.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"
#include "reports/DocumentPrinter.h"
#include "reports/ProtocolBatch.h"
#include "reports/ProtocolBuilder.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>

namespace {

// One PDF per test into a folder the user chooses; an existing file is replaced only when the
// user says so.
bool writeEachToFolder(QWidget *parent, ProtocolBuilder &builder,
                       const ProtocolBatch::Tests &tests, const QPrinter &printer)
{
    const QString folder = FileDialogs::instance().folder(
        parent, resString(TextId::EachToFolderTitle), FileDialogs::lastPdfFolder());
    // An empty folder means the user cancelled the folder dialog.
    if (folder.isEmpty())
        return false;
    FileDialogs::setLastPdfFolder(folder);
    // A copy count below one is treated as one.
    const int copies = qMax(1, printer.copyCount());
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    ProtocolFiles::Result result;
    try {
        BusyCursor busy;
        // The first pass keeps existing files, so a clash ends it with Exists and puts the
        // clashing file's name in taken.
        result = ProtocolFiles::writeEach(builder, tests, folder, ExportFile::Existing::Keep,
                                          copies, landscape);
    } catch (const RuntimeErrorException &e) {
        ErrorReport::ShowError(e.error());
        return false;
    }
    if (result.result == ExportFile::Result::Exists) {
        // One yes writes the whole set again with Replace; a no cancels the export.
        if (!askYesNo(parent, resString(TextId::FileReplaceQuestion)
                                          .arg(QDir::toNativeSeparators(result.taken))))
            return false;
        try {
            BusyCursor busy;
            result = ProtocolFiles::writeEach(builder, tests, folder,
                                              ExportFile::Existing::Replace, copies, landscape);
        } catch (const RuntimeErrorException &e) {
            ErrorReport::ShowError(e.error());
            return false;
        }
    }
    if (result.result != ExportFile::Result::Written) {
        ErrorReport::ShowError(
            {DatabaseError::General, QStringLiteral("PrintProtocols"), result.failure});
        return false;
    }
    showInformation(parent, resString(TextId::ProtocolsWrittenToFolder)
                                .arg(result.files.size())
                                .arg(QDir::toNativeSeparators(folder)));
    // The message appears even when no file was written, but the result is true only if at least
    // one file was.
    return !result.files.isEmpty();
}

} // namespace

bool PrintProtocols(QWidget *parent, ProtocolBuilder &builder, const ProtocolBatch::Tests &tests)
{
    // Without tests, neither the dialog nor the printer is opened.
    if (tests.count == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    PrinterChoice::apply(printer);
    printer.setDocName(resString(TextId::PrintPreviewTestReport));
    const std::optional<PdfTarget::Choice> output = PdfTarget::chooseForProtocols(parent, printer);
    if (!output)
        return false;
    if (output->eachToFolder)
        return writeEachToFolder(parent, builder, tests, printer);
    // The copies are made page by page below; the printer makes one of each.
    const int copies = qMax(1, printer.copyCount());
    // The batch gets the copy count instead, so the printer prints each page once and copies are
    // not multiplied.
    printer.setCopyCount(1);
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    bool printed = false;
    try {
        const ProtocolBatch batch(builder, tests, copies, landscape);
        // An empty batch counts as not printed and, with no error text, shows no message.
        printed = batch.protocolCount() > 0
                  && (output->file ? PdfTarget::write(batch, *output->file, output->existing,
                                                      printer.docName(), &error)
                                   : DocumentPrinter::print(batch, printer, &error));
    } catch (const RuntimeErrorException &e) {
        // The wait cursor is restored before the error box opens.
        QApplication::restoreOverrideCursor();
        ErrorReport::ShowError(e.error());
        return false;
    }
    QApplication::restoreOverrideCursor();
    // Only a failure that left a message is reported.
    if (!printed && !error.isEmpty())
        ErrorReport::ShowError({DatabaseError::General, QStringLiteral("PrintProtocols"), error});
    return printed;
}
