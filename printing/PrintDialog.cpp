#include "printing/PrintDialog.h"

#include "widgets/FileDialogs.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace {

class QtPrintDialog : public PrintDialog
{
public:
    bool choose(QWidget *parent, QPrinter &printer) override
    {
        // A PDF file is proposed in the folder of the last one, by its full path.
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            const QString name = printer.outputFileName().isEmpty()
                                     ? printer.docName() + QStringLiteral(".pdf")
                                     : printer.outputFileName();
            printer.setOutputFileName(FileDialogs::absolute(name, FileDialogs::lastPdfFolder()));
        }
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (!printer.outputFileName().isEmpty()) {
            const QString file = FileDialogs::absolute(printer.outputFileName(),
                                                       FileDialogs::lastPdfFolder());
            printer.setOutputFileName(file);
            FileDialogs::setLastPdfFolder(QFileInfo(file).absolutePath());
        }
        return true;
    }
};

PrintDialog *installed = nullptr;

} // namespace

PrintDialog &PrintDialog::instance()
{
    static QtPrintDialog qtDialog;
    return installed ? *installed : qtDialog;
}

void PrintDialog::install(PrintDialog *dialog)
{
    installed = dialog;
}
