/*
 * Writes a printed document to a PDF file. DocumentPrinter first renders the document to bytes in
 * memory, and only then does ExportFile::write put them on disk. The outcome is turned into a
 * message for the caller. The overload that takes a title wraps it in a PdfArchiveInfo and goes
 * through the other.
 */
#include "export/PdfFile.h"

#include "reports/DocumentPrinter.h"
#include "reports/PdfArchiveInfo.h"
#include "text/StringTable.h"

ExportFile::Result PdfFile::write(const PagedDocument &document, const QString &path,
                                  ExportFile::Existing existing, QString *failure,
                                  const QString &title)
{
    PdfArchiveInfo info;
    info.title = title;
    return write(document, path, existing, failure, info);
}

ExportFile::Result PdfFile::write(const PagedDocument &document, const QString &path,
                                  ExportFile::Existing existing, QString *failure,
                                  const PdfArchiveInfo &info)
{
    QString reason;
    // The result stays Failed when rendering fails, so no file is touched and reason holds the
    // printer's message.
    ExportFile::Result result = ExportFile::Result::Failed;
    QByteArray bytes;
    if (DocumentPrinter::pdf(document, &bytes, &reason, info))
        result = ExportFile::write(path, bytes, &reason, existing);
    if (failure) {
        switch (result) {
        case ExportFile::Result::Written: break;
        case ExportFile::Result::Exists:
            *failure = QStringLiteral("%1: %2 %3")
                           .arg(path, resString(TextId::ErrorFileExists),
                                resString(TextId::EnterDifferentFileName));
            break;
        // Protected passes on ExportFile's reason unchanged, without the path the other messages
        // add.
        case ExportFile::Result::Protected: *failure = reason; break;
        case ExportFile::Result::Failed:
            *failure = resString(TextId::ErrorFileNotCreated).arg(path, reason);
            break;
        }
    }
    return result;
}
