#include "printing/ProtocolPrinting.h"

#include "printing/PrinterChoice.h"
#include "database/DatabaseError.h"
#include "core/ErrorReport.h"
#include "text/StringTable.h"
#include "printing/PdfTarget.h"
#include "reports/DocumentPrinter.h"
#include "reports/ProtocolBatch.h"
#include "reports/ProtocolBuilder.h"

#include <QApplication>
#include <QPrinter>

bool PrintProtocols(QWidget *parent, ProtocolBuilder &builder, const ProtocolBatch::Tests &tests)
{
    if (tests.count == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    PrinterChoice::apply(printer);
    printer.setDocName(resString(TextId::PrintPreviewTestReport));
    const std::optional<PdfTarget::Choice> output = PdfTarget::choose(parent, printer);
    if (!output)
        return false;
    // The copies are made page by page below; the printer makes one of each.
    const int copies = qMax(1, printer.copyCount());
    printer.setCopyCount(1);
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    bool printed = false;
    try {
        const ProtocolBatch batch(builder, tests, copies, landscape);
        printed = batch.protocolCount() > 0
                  && (output->file ? PdfTarget::write(batch, *output->file, output->existing,
                                                      printer.docName(), &error)
                                   : DocumentPrinter::print(batch, printer, &error));
    } catch (const RuntimeErrorException &e) {
        QApplication::restoreOverrideCursor();
        ErrorReport::ShowError(e.error());
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (!printed && !error.isEmpty())
        ErrorReport::ShowError({DatabaseError::General, QStringLiteral("PrintProtocols"), error});
    return printed;
}
