/*
 * Turns the print dialog's answer into a Choice. fileOf reads a PDF file name from the printer,
 * confirm checks that name against the database's files and against an existing file, and
 * confirmed combines both for choose and chooseForProtocols. write then hands the document to
 * PdfFile.
 */
#include "printing/PdfTarget.h"

#include "export/PdfFile.h"
#include "printing/PrintDialog.h"
#include "text/StringTable.h"
#include "widgets/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

std::optional<QString> PdfTarget::fileOf(const QPrinter &printer)
{
    // Paper output, or a PDF without a name, means no file.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return std::nullopt;
    // A name typed without extension is a PDF all the same; viewers find it by ".pdf".
    const QString file = printer.outputFileName();
    // For example "report" becomes "report.pdf", while "report.PDF" or "list.txt" keeps its name
    // because it already has a suffix.
    return QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".pdf") : file;
}

std::optional<ExportFile::Existing> PdfTarget::confirm(QWidget *parent, const QString &file)
{
    const QString shown = QDir::toNativeSeparators(file);
    if (ExportFile::isProtected(file)) {
        showWarning(parent, resString(TextId::ErrorFileBelongsToDatabase).arg(shown));
        return std::nullopt;
    }
    // A link counts as a file, even one that points nowhere: it is what would be replaced.
    const QFileInfo info(file);
    // A path where nothing exists needs no question and is written with Keep.
    if (!info.exists() && !info.isSymLink())
        return ExportFile::Existing::Keep;
    // Declining the question cancels the whole print.
    if (!askYesNo(parent, resString(TextId::FileReplaceQuestion).arg(shown)))
        return std::nullopt;
    return ExportFile::Existing::Replace;
}

std::optional<PdfTarget::Choice> PdfTarget::chooseForProtocols(QWidget *parent, QPrinter &printer)
{
    bool eachToFolder = false;
    if (!PrintDialog::instance().chooseProtocols(parent, printer, &eachToFolder))
        return std::nullopt;
    if (eachToFolder) {
        // This choice has no file; the caller asks for the folder afterwards.
        Choice choice;
        choice.eachToFolder = true;
        return choice;
    }
    return confirmed(parent, printer);
}

std::optional<PdfTarget::Choice> PdfTarget::choose(QWidget *parent, QPrinter &printer)
{
    if (!PrintDialog::instance().choose(parent, printer))
        return std::nullopt;
    return confirmed(parent, printer);
}

std::optional<PdfTarget::Choice> PdfTarget::confirmed(QWidget *parent, const QPrinter &printer)
{
    // For paper, file stays empty and existing stays Keep.
    Choice choice{fileOf(printer)};
    if (choice.file) {
        const std::optional<ExportFile::Existing> existing = confirm(parent, *choice.file);
        if (!existing)
            return std::nullopt;
        choice.existing = *existing;
    }
    return choice;
}

bool PdfTarget::write(const PagedDocument &document, const QString &file,
                      ExportFile::Existing existing, const QString &title, QString *error)
{
    // Any result other than Written counts as a failure.
    return PdfFile::write(document, file, existing, error, title) == ExportFile::Result::Written;
}
