/*
 * Provides the process's print dialog. QtPrintDialog wraps QPrintDialog: it proposes a full PDF
 * path before the dialog opens and remembers the PDF folder after it closes. instance() returns it
 * unless install() has put another PrintDialog in its place.
 */
#include "printing/PrintDialog.h"

#include "text/StringTable.h"
#include "widgets/FileDialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QPrintDialog>
#include <QPrinter>

namespace {

class QtPrintDialog : public PrintDialog
{
public:
    bool choose(QWidget *parent, QPrinter &printer) override
    {
        return run(parent, printer, nullptr);
    }

    bool chooseProtocols(QWidget *parent, QPrinter &printer, bool *eachToFolder) override
    {
        return run(parent, printer, eachToFolder);
    }

private:
    bool run(QWidget *parent, QPrinter &printer, bool *eachToFolder)
    {
        // A PDF file is proposed in the folder of the last one, by its full path.
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            // Without a file name, the document name plus ".pdf" is proposed: a document named
            // "List" gives "List.pdf" in the last PDF folder.
            const QString name = printer.outputFileName().isEmpty()
                                     ? printer.docName() + QStringLiteral(".pdf")
                                     : printer.outputFileName();
            printer.setOutputFileName(FileDialogs::absolute(name, FileDialogs::lastPdfFolder()));
        }
        QPrintDialog dialog(&printer, parent);
        // Only whole documents are printed, so selection and page range are not offered.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        // Protocols may go one file per test into a folder, for filing each on its own.
        QCheckBox *each = nullptr;
        // The extra tab and check box exist only when the caller asks for the folder choice; each
        // is dereferenced below only under that same condition.
        if (eachToFolder) {
            auto *tab = new QWidget;
            tab->setWindowTitle(QStringLiteral("PDF/A"));
            each = new QCheckBox(resString(TextId::PrintEachToFolder), tab);
            each->setObjectName(QStringLiteral("CheckEachToFolder"));
            (new QVBoxLayout(tab))->addWidget(each);
            dialog.setOptionTabs({tab});
        }
        // On cancel, eachToFolder keeps the value the caller gave it.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (eachToFolder) {
            *eachToFolder = each->isChecked();
            // The folder is chosen later, so the file name is neither made absolute nor
            // remembered.
            if (*eachToFolder)
                return true;
        }
        if (!printer.outputFileName().isEmpty()) {
            const QString file = FileDialogs::absolute(printer.outputFileName(),
                                                       FileDialogs::lastPdfFolder());
            printer.setOutputFileName(file);
            // The folder of the file chosen here becomes the proposal for the next PDF.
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
    // An installed dialog wins over the built-in one. It is not owned, so it must outlive its use
    // or be removed with install(nullptr).
    return installed ? *installed : qtDialog;
}

void PrintDialog::install(PrintDialog *dialog)
{
    installed = dialog;
}
