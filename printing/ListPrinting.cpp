/*
 * Runs the print dialog for a list, builds the document for the chosen orientation, and sends it
 * to the printer or to a PDF file through PdfTarget. A failed write is shown as an error.
 */
#include "printing/ListPrinting.h"

#include "printing/PdfTarget.h"
#include "printing/PrinterChoice.h"
#include "database/DatabaseError.h"
#include "core/ErrorReport.h"
#include "reports/DocumentPrinter.h"
#include "reports/ListDocument.h"

#include <QApplication>
#include <QPrinter>

bool PrintList(QWidget *parent, const QString &documentName,
               const std::function<std::unique_ptr<ListDocument>(bool landscape)> &build)
{
    QPrinter printer(QPrinter::HighResolution);
    // A printer chosen earlier in this run is preselected before the dialog opens.
    PrinterChoice::apply(printer);
    printer.setDocName(documentName);
    printer.setPageLayout(ListDocument::listPageSetup().pageLayout());
    const std::optional<PdfTarget::Choice> output = PdfTarget::choose(parent, printer);
    if (!output)
        return false;
    // Only a paper print records its printer for later prints; a PDF choice leaves the recorded
    // printer unchanged.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        PrinterChoice::SetDefaultPrinter(printer.printerName());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The orientation is read after the dialog, since the user may have changed it there.
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    const std::unique_ptr<ListDocument> document = build(landscape);
    QString error;
    const bool printed = output->file ? PdfTarget::write(*document, *output->file,
                                                         output->existing, documentName, &error)
                                      : DocumentPrinter::print(*document, printer, &error);
    QApplication::restoreOverrideCursor();
    if (!printed)
        ErrorReport::ShowError({DatabaseError::General, QStringLiteral("PrintList"), error});
    return printed;
}
